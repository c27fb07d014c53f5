#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/EmbyKnownTokenAuthenticator.h"

namespace rz::emby {

// Signs in with user name and password whenever it holds no access token. Concurrent requests share
// one sign-in: the first starts it, the others wait for its outcome. Thread-safe.
class EmbyPasswordAuthenticator : public EmbyKnownTokenAuthenticator {
public:
    using TokenHandler = std::function<void(EmbyPasswordAuthenticator& sender, const std::string& token)>;

    EmbyPasswordAuthenticator(EmbyAuthInfo authInfo, std::string userName, std::string password);

    std::optional<std::string> AccessToken() const;
    // Presets a stored token.
    void SetAccessToken(std::optional<std::string> token);
    // Clears the token after the server refused it, unless a newer sign-in has already replaced it.
    void ClearAccessToken(const std::string& refusedToken);

    const std::string& UserName() const { return _userName; }

    // Signs in through the client (or waits for the sign-in already running). Fails with ApiException
    // for a refused sign-in and std::runtime_error("Authentication did not return a token").
    void LoginUserAsync(const ApiClient& client);

    // The credentials in query-string form, with the current token (no sign-in is started).
    std::string GetAuthQueryString() const;

    // Raised on the signing-in thread after every successful sign-in, before waiting requests resume.
    void AddNewTokenReceived(TokenHandler handler);

    std::string Authenticate(const ApiClient& client, ApiRequest& request) override;

protected:
    std::string CurrentToken() const override;

private:
    struct PendingLogin {
        bool Done = false;
        std::exception_ptr Error;
    };

    // Signs in, or waits for the running sign-in; with onlyWithoutToken does nothing while a token is held.
    void Login(const ApiClient& client, bool onlyWithoutToken);
    void Finish(const std::shared_ptr<PendingLogin>& pending, std::exception_ptr error);
    std::string RequestToken(const ApiClient& client) const;

    std::string _userName;
    std::string _password;

    mutable std::mutex _mutex;
    std::condition_variable _loginDone;
    std::optional<std::string> _accessToken;
    std::shared_ptr<PendingLogin> _pending;

    std::mutex _handlersMutex;
    std::vector<TokenHandler> _handlers;
};

}  // namespace rz::emby
