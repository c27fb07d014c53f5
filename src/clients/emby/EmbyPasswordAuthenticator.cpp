#include "clients/emby/EmbyPasswordAuthenticator.h"

#include <stdexcept>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ApiException.h"
#include "clients/emby/RecordsUsers.h"

namespace rz::emby {
namespace {

constexpr const char* kNoToken = "Authentication did not return a token";

}  // namespace

EmbyPasswordAuthenticator::EmbyPasswordAuthenticator(EmbyAuthInfo authInfo, std::string userName, std::string password)
    : EmbyKnownTokenAuthenticator(std::move(authInfo)), _userName(std::move(userName)), _password(std::move(password)) {}

std::optional<std::string> EmbyPasswordAuthenticator::AccessToken() const {
    std::lock_guard lock(_mutex);
    return _accessToken;
}

void EmbyPasswordAuthenticator::SetAccessToken(std::optional<std::string> token) {
    std::lock_guard lock(_mutex);
    _accessToken = std::move(token);
}

void EmbyPasswordAuthenticator::ClearAccessToken(const std::string& refusedToken) {
    std::lock_guard lock(_mutex);
    if (_accessToken.value_or("") == refusedToken) _accessToken.reset();
}

std::string EmbyPasswordAuthenticator::CurrentToken() const { return AccessToken().value_or(""); }

void EmbyPasswordAuthenticator::AddNewTokenReceived(TokenHandler handler) {
    std::lock_guard lock(_handlersMutex);
    _handlers.push_back(std::move(handler));
}

std::string EmbyPasswordAuthenticator::GetAuthQueryString() const {
    const EmbyAuthInfo& a = AuthInfo();
    std::string out = "X-Emby-Authorization=Emby+Client%3D%22";
    out += a.Client();
    out += "%22%2C+Device%3D%22";
    out += a.Device();
    out += "%22%2C+DeviceId%3D%22";
    out += a.DeviceId();
    out += "%22%2C+Version%3D%22";
    out += a.Version();
    out += "%22&X-Emby-Client=";
    out += a.Client();
    out += "&X-Emby-Device-Name=";
    out += a.Device();
    out += "&X-Emby-Device-Id=";
    out += a.DeviceId();
    out += "&X-Emby-Client-Version=";
    out += a.Version();
    out += "&X-Emby-Language=zh-cn&X-Emby-Token=";
    out += CurrentToken();
    return out;
}

std::string EmbyPasswordAuthenticator::Authenticate(const ApiClient& client, ApiRequest& request) {
    Login(client, true);
    std::string token = CurrentToken();
    AddHeaders(request, token);
    return token;
}

void EmbyPasswordAuthenticator::LoginUserAsync(const ApiClient& client) { Login(client, false); }

void EmbyPasswordAuthenticator::Login(const ApiClient& client, bool onlyWithoutToken) {
    std::shared_ptr<PendingLogin> pending;
    {
        std::unique_lock lock(_mutex);
        if (onlyWithoutToken && _accessToken && !_accessToken->empty()) return;
        if (_pending) {
            auto running = _pending;
            _loginDone.wait(lock, [&] { return running->Done; });
            if (running->Error) std::rethrow_exception(running->Error);
            return;
        }
        pending = _pending = std::make_shared<PendingLogin>();
    }

    std::string token;
    try {
        token = RequestToken(client);
    } catch (const ApiException&) {
        Finish(pending, std::current_exception());
        throw;
    } catch (...) {
        // A transport failure reaches this caller only; waiting requests go on without a token.
        Finish(pending, nullptr);
        throw;
    }
    if (token.empty()) {
        Finish(pending, std::make_exception_ptr(std::runtime_error(kNoToken)));
        throw std::runtime_error(kNoToken);
    }
    {
        std::lock_guard lock(_mutex);
        _accessToken = token;
    }
    std::vector<TokenHandler> handlers;
    {
        std::lock_guard lock(_handlersMutex);
        handlers = _handlers;
    }
    try {
        for (auto& handler : handlers) handler(*this, token);
    } catch (...) {
        Finish(pending, nullptr);
        throw;
    }
    Finish(pending, nullptr);
}

void EmbyPasswordAuthenticator::Finish(const std::shared_ptr<PendingLogin>& pending, std::exception_ptr error) {
    {
        std::lock_guard lock(_mutex);
        pending->Done = true;
        pending->Error = std::move(error);
        if (_pending == pending) _pending.reset();
    }
    _loginDone.notify_all();
}

std::string EmbyPasswordAuthenticator::RequestToken(const ApiClient& client) const {
    ApiRequest request;
    request.Method = core::HttpMethod::Post;
    request.Url = client.BasePath() + "/Users/AuthenticateByName";
    ApiClient::SetJsonBody(request, AuthenticateUserByName{_userName, _password});
    request.SensitiveBody = true;
    request.Headers.emplace_back("Authorization", AuthInfo().ToString());
    request.Headers.emplace_back("X-Emby-Authorization", AuthInfo().ToLoginAuthorization());

    core::HttpResponse response = client.SendUnauthenticated(std::move(request));
    if (!response.IsSuccessStatusCode())
        throw ApiException(response.StatusCode, response.ReasonPhrase, response.Body);
    auto result = json::Read<std::optional<AuthenticationAuthenticationResult>>(response.Body, json::EmbyContract);
    return result && result->AccessToken ? *result->AccessToken : std::string();
}

}  // namespace rz::emby
