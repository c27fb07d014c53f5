#include "clients/emby/EmbyKnownTokenAuthenticator.h"

namespace rz::emby {

EmbyKnownTokenAuthenticator::EmbyKnownTokenAuthenticator(EmbyAuthInfo authInfo, std::optional<std::string> token)
    : _authInfo(std::move(authInfo)), _token(std::move(token)) {}

std::optional<std::string> EmbyKnownTokenAuthenticator::Token() const {
    std::lock_guard lock(_tokenMutex);
    return _token;
}

void EmbyKnownTokenAuthenticator::SetToken(std::optional<std::string> token) {
    std::lock_guard lock(_tokenMutex);
    _token = std::move(token);
}

std::string EmbyKnownTokenAuthenticator::CurrentToken() const { return Token().value_or(""); }

std::pair<std::string, std::string> EmbyKnownTokenAuthenticator::GetAuthenticationParameter() const {
    return {"Authorization", _authInfo.ToString(CurrentToken())};
}

void EmbyKnownTokenAuthenticator::AddHeaders(ApiRequest& request, const std::string& token) const {
    request.Headers.emplace_back("Authorization", _authInfo.ToString(token));
    request.Headers.emplace_back("X-Emby-Authorization", _authInfo.ToRequestAuthorization(token));
}

std::string EmbyKnownTokenAuthenticator::Authenticate(const ApiClient&, ApiRequest& request) {
    std::string token = CurrentToken();
    AddHeaders(request, token);
    return token;
}

}  // namespace rz::emby
