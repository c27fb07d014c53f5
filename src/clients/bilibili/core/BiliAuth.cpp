#include "clients/bilibili/core/BiliAuth.h"

#include <condition_variable>
#include <stdexcept>

#include "clients/bilibili/rest/UserRecords.h"
#include "core/QrCode.h"

namespace rz::bilibili::authdata {

struct TvQrCode {
    json::Text url;
    json::Text auth_code;
};
struct TokenState {
    std::int64_t mid = 0;
    json::Text access_token;
    std::int64_t expires_in = 0;
};
struct RefreshReply {
    std::optional<BiliToken> token_info;
    std::optional<BiliCookieInfo> cookie_info;
};

}  // namespace rz::bilibili::authdata

RZ_RECORD(rz::bilibili::authdata::TvQrCode, RZ_FIELD(url), RZ_FIELD(auth_code))
RZ_RECORD(rz::bilibili::authdata::TokenState, RZ_FIELD(mid), RZ_FIELD(access_token, rz::json::Secret), RZ_FIELD(expires_in))
RZ_RECORD(rz::bilibili::authdata::RefreshReply, RZ_FIELD(token_info), RZ_FIELD(cookie_info))

namespace rz::bilibili {
namespace {

using namespace authdata;

BiliCookies CookiesOf(const std::optional<BiliCookieInfo>& info) {
    BiliCookies cookies;
    if (info && info->Cookies)
        for (const auto& c : *info->Cookies)
            if (c && c->Name && c->Value) cookies[*c->Name] = *c->Value;
    return cookies;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

LocalBiliTokenResolver::LocalBiliTokenResolver(std::shared_ptr<IBiliSettingsContainer> container, BiliProtector protector)
    : _container(std::move(container)), _protector(std::move(protector)) {}

std::optional<BiliToken> LocalBiliTokenResolver::GetToken() {
    std::lock_guard lock(_mutex);
    if (_cache) return _cache;
    const auto stored = _container->Read(BiliTokenKey);
    if (!stored) return std::nullopt;
    try {
        _cache = json::Read<std::optional<BiliToken>>(_protector.Unprotect(*stored), json::BiliContract);
    } catch (const std::exception&) {
        _cache.reset();  // unreadable: signed out
    }
    return _cache;
}

void LocalBiliTokenResolver::SaveToken(const BiliToken& token) {
    std::lock_guard lock(_mutex);
    _container->Write(BiliTokenKey, _protector.Protect(json::Write(token, json::BiliContract)));
    _cache = token;
}

void LocalBiliTokenResolver::RemoveToken() {
    std::lock_guard lock(_mutex);
    _cache.reset();
    _container->Remove(BiliTokenKey);
}

LocalBiliCookiesResolver::LocalBiliCookiesResolver(std::shared_ptr<IBiliSettingsContainer> container,
                                                   BiliProtector protector)
    : _container(std::move(container)), _protector(std::move(protector)) {}

BiliCookies LocalBiliCookiesResolver::GetCookies() {
    const auto stored = _container->Read(BiliCookiesKey);
    if (!stored) return {};
    try {
        const auto map = json::Read<json::StringMap>(_protector.Unprotect(*stored), json::BiliContract);
        BiliCookies cookies;
        for (const auto& [name, value] : map) cookies[name] = value.value_or("");
        return cookies;
    } catch (const std::exception&) {
        return {};
    }
}

std::string CookieHeader(const BiliCookies& cookies) {
    std::string text;
    for (const auto& [name, value] : cookies) text += (text.empty() ? "" : "; ") + name + "=" + value;
    return text;
}

std::string LocalBiliCookiesResolver::GetCookieString() { return CookieHeader(GetCookies()); }

void LocalBiliCookiesResolver::SaveCookies(const BiliCookies& cookies) {
    json::StringMap map;
    for (const auto& [name, value] : cookies) map.Set(name, value);
    _container->Write(BiliCookiesKey, _protector.Protect(json::Write(map, json::BiliContract)));
}

void LocalBiliCookiesResolver::RemoveCookies() { _container->Remove(BiliCookiesKey); }

// ---------------------------------------------------------------------------------------------

void AuthorizeExecutionSettings::SetCookies(BiliCookies cookies) {
    if (_frozen) throw std::logic_error("The settings are frozen and cannot be modified.");
    _cookies = std::move(cookies);
}

// ---------------------------------------------------------------------------------------------

TVAuthenticationService::TVAuthenticationService(std::shared_ptr<BiliHttpClient> client,
                                                 std::shared_ptr<IBiliTokenResolver> tokens,
                                                 std::shared_ptr<IBiliCookiesResolver> cookies, QRCodeRenderer renderer,
                                                 std::chrono::milliseconds pollInterval)
    : _client(std::move(client)),
      _tokens(std::move(tokens)),
      _cookies(std::move(cookies)),
      _renderer(std::move(renderer)),
      _pollInterval(pollInterval) {}

void TVAuthenticationService::SignIn(AuthorizeExecutionSettings* settings, const core::CancelToken& token) {
    if (settings) settings->Freeze();
    // The web sign-in that would hand us cookies is not built; storing cookies without a token would
    // look signed in while every call goes out unsigned.
    if (settings && settings->Cookies()) throw std::invalid_argument("Signing in with cookies is not supported.");
    const std::string host = _client->Settings().PassportHost;
    auto code = _client->SendRest<TvQrCode>(
        _client->CreateRestRequest(core::HttpMethod::Post, host, paths::TvAuthCode, {{"local_id", "0"}}, false, false),
        token);
    if (!code || !code->url || !code->auth_code) throw BiliException("The sign-in service gave no QR code.", -1);
    if (_renderer) _renderer(core::RenderQrCodePng(*code->url, core::QrErrorLevel::M, 8));
    const auto issued = _clock();
    int passing = 0;  // failed polls in a row
    for (;;) {
        token.ThrowIfCancellationRequested();
        try {
            auto result = _client->SendRest<BiliToken>(
                _client->CreateRestRequest(core::HttpMethod::Post, host, paths::TvPoll,
                                           {{"auth_code", *code->auth_code}, {"local_id", "0"}}, false, false),
                token);
            if (!result || !result->AccessToken) throw BiliException("The sign-in service gave no token.", -1);
            _tokens->SaveToken(*result);
            _cookies->SaveCookies(CookiesOf(result->CookieInfo));
            return;
        } catch (const BiliException& ex) {
            // Any code but the two waiting ones (QrExpiredCode, a refusal) ends the sign-in.
            if (ex.Code() != QrNotScannedCode && ex.Code() != QrScannedCode) throw;
            if (_progress) _progress(ex.Code() == QrScannedCode ? QrScanState::Scanned : QrScanState::Waiting);
            passing = 0;
        } catch (const core::HttpException& ex) {
            // A passing failure (a server error, a dropped connection, a time-out) is polled again
            // while the code lives, a few times in a row at most; a refusal of the request ends it.
            const auto status = ex.StatusCode();
            if (status && *status < 500 && *status != 429) throw;
            if (++passing > MaxPassingPollFailures) throw;
        }
        if (_clock() - issued >= QrCodeLifetime)
            throw BiliException("The QR code has expired.", QrExpiredCode);
        core::SleepFor(_pollInterval, token);
    }
}

// ---------------------------------------------------------------------------------------------

TVAuthorizeClient::TVAuthorizeClient(std::shared_ptr<BiliHttpClient> client, std::shared_ptr<IBiliTokenResolver> tokens,
                                     std::shared_ptr<IBiliCookiesResolver> cookies)
    : _client(std::move(client)), _tokens(std::move(tokens)), _cookies(std::move(cookies)) {}

void TVAuthorizeClient::EnsureTokenValid(const core::CancelToken& token) {
    const auto stored = _tokens->GetToken();
    if (!stored) throw std::runtime_error("No Bilibili token is stored.");
    if (!stored->AccessToken || stored->AccessToken->empty() || !stored->RefreshToken || stored->RefreshToken->empty())
        throw std::runtime_error("The stored Bilibili token is incomplete.");
    const std::string host = _client->Settings().PassportHost;
    bool valid = false;
    try {
        auto state = _client->SendRest<TokenState>(
            _client->CreateRestRequest(core::HttpMethod::Get, host, paths::TokenInfo,
                                       {{"access_key", *stored->AccessToken}}, false, false),
            token);
        valid = state && state->expires_in > 0;  // seconds left
    } catch (const BiliException&) {
        valid = false;  // the service no longer knows the token
    }
    if (valid) return;
    Refresh(*stored, token);
}

void TVAuthorizeClient::Refresh(const BiliToken& stored, const core::CancelToken& token) {
    const std::string host = _client->Settings().PassportHost;
    auto refreshed = _client->SendRest<RefreshReply>(
        _client->CreateRestRequest(core::HttpMethod::Post, host, paths::TokenRefresh,
                                   {{"access_token", *stored.AccessToken}, {"refresh_token", *stored.RefreshToken}},
                                   false, false),
        token);
    if (!refreshed || !refreshed->token_info || !refreshed->token_info->AccessToken)
        throw BiliException("The token refresh gave no token.", -1);
    _tokens->SaveToken(*refreshed->token_info);
    if (refreshed->cookie_info) _cookies->SaveCookies(CookiesOf(refreshed->cookie_info));
}

bool TVAuthorizeClient::RenewAfterRefusal(const std::string& refused, const core::CancelToken& token) {
    std::lock_guard lock(_renewal);
    const auto stored = _tokens->GetToken();
    if (!stored || !stored->AccessToken || stored->AccessToken->empty()) return false;
    if (*stored->AccessToken != refused) return true;  // renewed by a call refused at the same time
    if (refused == _refusedRenewal) throw BiliSignInEnded("The renewal of this Bilibili token was refused before.");
    if (!stored->RefreshToken || stored->RefreshToken->empty()) {
        _refusedRenewal = refused;
        throw BiliSignInEnded("The stored Bilibili token has no refresh token.");
    }
    try {
        Refresh(*stored, token);
    } catch (const BiliException& ex) {
        _refusedRenewal = refused;
        throw BiliSignInEnded(std::string("The Bilibili token refresh was refused: ") + ex.what());
    } catch (const core::HttpException& ex) {
        if (ex.StatusCode() != 401 && ex.StatusCode() != 403) throw;  // a passing failure: the next call tries again
        _refusedRenewal = refused;
        throw BiliSignInEnded(std::string("The Bilibili token refresh was refused: ") + ex.what());
    }
    return true;
}

UserDetailProfile MyProfileService::GetMyInformation(const core::CancelToken& token) {
    auto info = _client->WithAccount(
        [&] {
            return _client->SendRest<user::MyInfo>(
                _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::MyInfo, {}, true, true),
                token);
        },
        token);
    if (!info) throw BiliException("The account information is empty.", -1);
    UserDetailProfile profile;
    profile.User.Id = info->Mid;
    profile.User.Name = info->Name.value_or("");
    profile.Avatar = info->Avatar.value_or("");
    return profile;
}

}  // namespace rz::bilibili
