/*
 * Builds the Emby client for the open configuration and supplies the address, token and
 * authorization header that other requests need. Build gives the client a password authenticator,
 * and ConnectAsync pings the server through it. When signing in yields a new token, the
 * authenticator's handler posts it to the UI thread, where OnNewToken updates the open
 * configuration and starts the write-back to the store. The getters ask the live authenticator or
 * the selected line first and fall back to the configuration, so they answer before a client
 * exists too.
 */
#include "app/servers/EmbyClientFactory.h"

#include "app/common/SettingsToolkit.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/SystemServiceApi.h"
#include "core/Text.h"

namespace rz::app {
namespace {

// Null when the client signs in by another kind of authenticator or has none, so callers test the
// result before asking for a token.
std::shared_ptr<emby::EmbyPasswordAuthenticator> PasswordAuthenticator(const emby::ApiClient& client) {
    return std::dynamic_pointer_cast<emby::EmbyPasswordAuthenticator>(client.Authenticator());
}

}  // namespace

EmbyClientFactory::EmbyClientFactory(kit::Kernel& kernel) : ServerClientFactory(kernel, "Emby") {}

std::shared_ptr<emby::ApiClient> EmbyClientFactory::Build(const std::shared_ptr<Creation>& creation) {
    // An id of blanks counts as missing. Trimming serves this test only; the id goes on as stored.
    if (core::Trim(_config->UserId.value_or("")).empty())
        throw SignInRequiredError("The Emby configuration has no user id.");
    const auto& id = Identity();
    emby::EmbyAuthInfo authInfo(emby::ApiClient::UrlEncode(_config->UserId.value_or("")), id.ClientName,
                                id.EscapedDeviceName(), id.DeviceId, id.Version);
    auto authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(
        std::move(authInfo), _config->UserName.value_or(""), _config->Password.value_or(""));
    // Set before the handler below is added, so the stored token cannot come back through it as a
    // new one.
    if (_config->AccessToken && !_config->AccessToken->empty()) authenticator->SetAccessToken(*_config->AccessToken);
    // Runs on the signing-in thread: the token goes to the UI thread, into this creation's configuration.
    std::weak_ptr<Creation> weakCreation = creation;
    authenticator->AddNewTokenReceived([this, weakCreation](emby::EmbyPasswordAuthenticator&, const std::string& token) {
        PostToUiThread(weakCreation, [this, token](const std::shared_ptr<Creation>& c) { OnNewToken(c, token); });
    });
    return std::make_shared<emby::ApiClient>(GetServer(), authenticator, id.UserAgent(), SettingsToolkit::ApiLimits());
}

QCoro::Task<> EmbyClientFactory::ConnectAsync(std::shared_ptr<emby::ApiClient> client, std::shared_ptr<Creation>) {
    auto ping = [client] { return emby::SystemServiceApi(client).GetSystemPingAsync(); };
    // The ping blocks, hence the background; the lambda holds its own reference to the client.
    auto response = co_await kit::background(ping);
    response.EnsureSuccess();
}

QCoro::Task<EmbyConnection> EmbyClientFactory::GetConnectionAsync() {
    EmbyConnection connection;
    auto client = co_await GetOrCreateClientAsync();
    connection.Client = client;
    auto authenticator = client ? PasswordAuthenticator(*client) : nullptr;
    auto stored = _config ? _config->AccessToken.value_or("") : std::string();
    // Captures the authenticator and a copy of the stored token but not the factory, so it stays
    // callable on its own. Each call asks the authenticator again and thus sees a token renewed
    // after the connection was made.
    connection.AccessToken = [authenticator, stored] {
        if (authenticator)
            if (auto token = authenticator->AccessToken()) return *token;
        return stored;
    };
    co_return connection;
}

void EmbyClientFactory::OnNewToken(const std::shared_ptr<Creation>& creation, const std::string& token) {
    // The configuration in memory may belong to a later creation by now, so it takes the token
    // only while this creation is current. The write-back runs either way, for the creation that
    // got the token.
    if (IsCurrent(creation) && _config) _config->AccessToken = token;
    WriteBackDetached(
        creation, [token](EmbyConnectorConfig& s) { s.AccessToken = token; }, "Saving the new Emby token failed.");
}

std::string EmbyClientFactory::GetServer() const {
    if (const auto& line = Shell().SelectedBackupLine()) return line->GetServer(true);
    return _config ? _config->GetServer() : std::string();
}

std::string EmbyClientFactory::GetAccessToken() const {
    if (_client)
        if (auto authenticator = PasswordAuthenticator(*_client))
            if (auto token = authenticator->AccessToken()) return *token;
    return _config ? _config->AccessToken.value_or("") : std::string();
}

std::string EmbyClientFactory::GetEmbyAuthorizeHeader() const {
    auto id = CurrentIdentity();
    auto quoted = [](const std::string& value) { return "\"" + value + "\""; };
    std::string userId = _config ? _config->UserId.value_or("") : std::string();
    return "MediaBrowser Token=" + quoted(GetAccessToken()) + ", UserId=" + quoted(userId) +
           ", Client=" + quoted(id.ClientName) + ", Device=" + quoted(id.EscapedDeviceName()) +
           ", DeviceId=" + quoted(id.DeviceId) + ", Version=" + quoted(id.Version);
}

}  // namespace rz::app
