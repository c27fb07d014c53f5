#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/IEmbyAuthenticator.h"

namespace rz::emby {

// Writes the authentication headers for a token it is given; never signs in.
class EmbyKnownTokenAuthenticator : public IEmbyAuthenticator {
public:
    explicit EmbyKnownTokenAuthenticator(EmbyAuthInfo authInfo, std::optional<std::string> token = std::nullopt);

    const EmbyAuthInfo& AuthInfo() const { return _authInfo; }
    std::optional<std::string> Token() const;
    void SetToken(std::optional<std::string> token);

    // ("Authorization", the identity text with the current token)
    std::pair<std::string, std::string> GetAuthenticationParameter() const;
    std::string Authenticate(const ApiClient& client, ApiRequest& request) override;

protected:
    // The token the headers carry; the password authenticator answers with its access token.
    virtual std::string CurrentToken() const;
    void AddHeaders(ApiRequest& request, const std::string& token) const;

private:
    EmbyAuthInfo _authInfo;
    mutable std::mutex _tokenMutex;
    std::optional<std::string> _token;
};

}  // namespace rz::emby
