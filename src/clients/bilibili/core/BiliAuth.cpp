#include "clients/bilibili/core/BiliAuth.h"

#include <condition_variable>
#include <stdexcept>

#include <qrencode.h>
#include <zlib.h>

#include "clients/bilibili/rest/UserRecords.h"

namespace rz::bilibili::authdata {

struct TvQrCode {
    json::Text url;
    json::Text auth_code;
};
struct CookieEntry {
    json::Text name;
    json::Text value;
};
struct CookieInfo {
    json::List<CookieEntry> cookies;
};
struct TokenState {
    std::int64_t mid = 0;
    json::Text access_token;
    std::int64_t expires_in = 0;
};
struct RefreshReply {
    std::optional<BiliToken> token_info;
    std::optional<CookieInfo> cookie_info;
};

}  // namespace rz::bilibili::authdata

RZ_RECORD(rz::bilibili::authdata::TvQrCode, RZ_FIELD(url), RZ_FIELD(auth_code))
RZ_RECORD(rz::bilibili::authdata::CookieEntry, RZ_FIELD(name), RZ_FIELD(value, rz::json::Secret))
RZ_RECORD(rz::bilibili::authdata::CookieInfo, RZ_FIELD(cookies))
RZ_RECORD(rz::bilibili::authdata::TokenState, RZ_FIELD(mid), RZ_FIELD(access_token, rz::json::Secret), RZ_FIELD(expires_in))
RZ_RECORD(rz::bilibili::authdata::RefreshReply, RZ_FIELD(token_info), RZ_FIELD(cookie_info))

namespace rz::bilibili {
namespace {

using namespace authdata;

// Service codes of the QR poll while it waits; any other code (86038: expired) ends the sign-in.
constexpr std::int32_t QrNotScanned = 86039;
constexpr std::int32_t QrScanned = 86090;
constexpr std::int64_t RefreshMarginSeconds = 24 * 3600;

BiliCookies CookiesOf(const std::optional<CookieInfo>& info) {
    BiliCookies cookies;
    if (info && info->cookies)
        for (const auto& c : *info->cookies)
            if (c && c->name && c->value) cookies[*c->name] = *c->value;
    return cookies;
}

BiliCookies CookiesOf(const json::Any& info) {
    if (info.IsNull()) return {};
    return CookiesOf(std::optional<CookieInfo>(info.As<CookieInfo>(json::BiliContract)));
}

void WaitOrCancel(std::chrono::milliseconds interval, const core::CancelToken& token) {
    std::mutex mutex;
    std::condition_variable cv;
    bool cancelled = false;
    auto registration = token.OnCancel([&] {
        std::lock_guard lock(mutex);
        cancelled = true;
        cv.notify_all();
    });
    std::unique_lock lock(mutex);
    cv.wait_for(lock, interval, [&] { return cancelled; });
    lock.unlock();
    token.ThrowIfCancellationRequested();
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((length >> shift) & 0xFF);
    const std::string body = std::string(type, 4) + data;
    png += body;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xFF);
}

std::string BigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    return out;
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

std::string LocalBiliCookiesResolver::GetCookieString() {
    std::string text;
    for (const auto& [name, value] : GetCookies()) text += (text.empty() ? "" : "; ") + name + "=" + value;
    return text;
}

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

std::string RenderQRCodePng(const std::string& text, int moduleSize) {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) throw std::runtime_error("The QR code cannot be made.");
    constexpr int Quiet = 4;
    const int modules = code->width + 2 * Quiet;
    const int size = modules * moduleSize;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(size) * (size + 1));
    for (int y = 0; y < size; ++y) {
        raw += '\0';  // no filter
        const int my = y / moduleSize - Quiet;
        for (int x = 0; x < size; ++x) {
            const int mx = x / moduleSize - Quiet;
            const bool dark = my >= 0 && mx >= 0 && my < code->width && mx < code->width &&
                              (code->data[my * code->width + mx] & 1);
            raw += static_cast<char>(dark ? 0 : 255);
        }
    }
    QRcode_free(code);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("The QR image cannot be compressed.");
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // 8-bit greyscale, deflate, no filter method, no interlace.
    AppendChunk(png, "IHDR", BigEndian(size) + BigEndian(size) + std::string("\x08\x00\x00\x00\x00", 5));
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    return png;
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
    if (settings && settings->Cookies()) {
        _cookies->SaveCookies(*settings->Cookies());
        return;
    }
    const std::string host = _client->Settings().PassportHost;
    auto code = _client->SendRest<TvQrCode>(
        _client->CreateRestRequest(core::HttpMethod::Post, host, paths::TvAuthCode, {{"local_id", "0"}}, false, false),
        token);
    if (!code || !code->url || !code->auth_code) throw BiliException("The sign-in service gave no QR code.", -1);
    if (_renderer) _renderer(RenderQRCodePng(*code->url));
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
            if (ex.Code() != QrNotScanned && ex.Code() != QrScanned) throw;
        }
        WaitOrCancel(_pollInterval, token);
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
        valid = state && state->expires_in > RefreshMarginSeconds;
    } catch (const BiliException&) {
        valid = false;  // the service no longer knows the token
    }
    if (valid) return;
    auto refreshed = _client->SendRest<RefreshReply>(
        _client->CreateRestRequest(core::HttpMethod::Post, host, paths::TokenRefresh,
                                   {{"access_token", *stored->AccessToken}, {"refresh_token", *stored->RefreshToken}},
                                   false, false),
        token);
    if (!refreshed || !refreshed->token_info || !refreshed->token_info->AccessToken)
        throw BiliException("The token refresh gave no token.", -1);
    _tokens->SaveToken(*refreshed->token_info);
    if (refreshed->cookie_info) _cookies->SaveCookies(CookiesOf(refreshed->cookie_info));
}

UserDetailProfile MyProfileService::GetMyInformation(const core::CancelToken& token) {
    auto info = _client->SendRest<user::MyInfo>(
        _client->CreateRestRequest(core::HttpMethod::Get, _client->Settings().ApiHost, paths::MyInfo, {}, true, true), token);
    if (!info) throw BiliException("The account information is empty.", -1);
    UserDetailProfile profile;
    profile.User.Id = info->Mid;
    profile.User.Name = info->Name.value_or("");
    profile.Avatar = info->Avatar.value_or("");
    return profile;
}

}  // namespace rz::bilibili
