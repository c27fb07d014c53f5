/*
 * Turns the open configuration into one shared Jellyfin client and keeps its access token up to
 * date. Build prepares the client and notes in _needsSignIn whether ConnectAsync has to sign in,
 * so Build must run first. New tokens arrive on two paths: ConnectAsync stores the one from its
 * own sign-in, while the SignedIn callback hands later ones to OnSignedIn on the UI thread. Both
 * paths change _config only while their creation is current.
 */
#include "app/servers/JellyfinClientFactory.h"

#include "app/common/SettingsToolkit.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"

namespace rz::app {

JellyfinClientFactory::JellyfinClientFactory(kit::Kernel& kernel) : ServerClientFactory(kernel, "Jellyfin") {}
// Defined here because the header only forward-declares AuthenticationResult, and destroying the
// unique_ptr needs the complete type.
JellyfinClientFactory::~JellyfinClientFactory() = default;

// Without this reset, GetAccessToken could return the token of an earlier sign-in ahead of the one
// in the configuration.
void JellyfinClientFactory::Forget() {
    _authResult.reset();
    _needsSignIn = false;
}

std::shared_ptr<jellyfin::JellyfinClient> JellyfinClientFactory::Build(const std::shared_ptr<Creation>& creation) {
    if (!_config->UserId) throw SignInRequiredError("The Jellyfin configuration has no user id.");
    bool expired = _config->IsExpiredToken();
    const auto& id = Identity();
    jellyfin::JellyfinClientOptions options;
    options.ServerUrl = GetServer();
    while (!options.ServerUrl.empty() && options.ServerUrl.back() == '/') options.ServerUrl.pop_back();
    options.Identity = {id.ClientName, id.DeviceName, id.DeviceId, id.Version};
    options.Limits = SettingsToolkit::ApiLimits();
    if (!expired && _config->AccessToken && !_config->AccessToken->empty()) options.AccessToken = _config->AccessToken;
    // The name and password go along even when the token is still good, because the client needs
    // them to sign in again after a refusal.
    options.UserName = _config->UserName.value_or("");
    options.Password = _config->Password.value_or("");
    // A later sign-in (after the server refused the token) runs on a request's thread: its token
    // goes to the UI thread, into this creation's configuration.
    std::weak_ptr<Creation> weakCreation = creation;
    // The weak pointer keeps the callback from prolonging the creation's life; once the creation
    // is gone, the token is dropped. While FirstSignIn is set the callback does nothing, since
    // ConnectAsync stores that token itself.
    options.SignedIn = [this, weakCreation](const jellyfin::AuthenticationResult& result) {
        auto c = weakCreation.lock();
        if (!c || c->FirstSignIn || !result.AccessToken || result.AccessToken->empty()) return;
        auto token = *result.AccessToken;
        auto time = json::DateTimeOffset::Now();
        PostToUiThread(weakCreation,
                       [this, token, time](const std::shared_ptr<Creation>& c2) { OnSignedIn(c2, token, time); });
    };
    auto client = std::make_shared<jellyfin::JellyfinClient>(std::move(options));
    _needsSignIn = expired;
    return client;
}

QCoro::Task<> JellyfinClientFactory::ConnectAsync(std::shared_ptr<jellyfin::JellyfinClient> client,
                                                  std::shared_ptr<Creation> creation) {
    if (!_needsSignIn) co_return;
    creation->FirstSignIn = true;
    auto signIn = [client] { return client->SignIn(); };
    auto result = co_await kit::background(signIn);
    creation->FirstSignIn = false;
    // The creation may have been replaced during the background sign-in. Leaving here keeps a late
    // answer out of _authResult and _config.
    if (!IsCurrent(creation)) throw core::OperationCanceled();
    // An answer without a token is kept too, which is why GetAccessToken tests for an empty token
    // before using it.
    _authResult = std::make_unique<jellyfin::AuthenticationResult>(result);
    if (!result.AccessToken || result.AccessToken->empty())
        throw std::runtime_error("The Jellyfin server answered the sign-in without an access token.");
    auto token = *result.AccessToken;
    auto time = json::DateTimeOffset::Now();
    _config->AccessToken = token;
    _config->LastTokenTime = time;
    std::function<void(JellyfinConnectorConfig&)> change = [token, time](JellyfinConnectorConfig& s) {
        s.AccessToken = token;
        s.LastTokenTime = time;
    };
    auto save = WriteBackAsync(creation, std::move(change));
    co_await save;
}

QCoro::Task<JellyfinConnection> JellyfinClientFactory::GetConnectionAsync() {
    JellyfinConnection connection;
    connection.Client = co_await GetOrCreateClientAsync();
    co_return connection;
}

// The configuration in memory changes only for a current creation, but the write-back is started
// either way and is tied to the creation that obtained the token.
void JellyfinClientFactory::OnSignedIn(const std::shared_ptr<Creation>& creation, const std::string& token,
                                       json::DateTimeOffset time) {
    if (IsCurrent(creation) && _config) {
        _config->AccessToken = token;
        _config->LastTokenTime = time;
    }
    WriteBackDetached(
        creation,
        [token, time](JellyfinConnectorConfig& s) {
            s.AccessToken = token;
            s.LastTokenTime = time;
        },
        "Saving the new Jellyfin token failed.");
}

std::string JellyfinClientFactory::GetServer() const {
    if (const auto& line = Shell().SelectedBackupLine()) return line->GetServer(false);
    return _config ? _config->GetServer() : std::string();
}

std::string JellyfinClientFactory::GetAccessToken() const {
    // The client's token first: a sign-in after a refusal replaces the one the creation obtained.
    if (_client)
        if (auto token = _client->AccessToken(); token && !token->empty()) return *token;
    if (_authResult && _authResult->AccessToken && !_authResult->AccessToken->empty()) return *_authResult->AccessToken;
    return _config ? _config->AccessToken.value_or("") : std::string();
}

}  // namespace rz::app
