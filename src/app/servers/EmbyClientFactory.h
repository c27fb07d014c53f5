#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/servers/ResolverEnvironment.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/PendingMarker.h"
#include "app/servers/ServerClientIdentity.h"
#include "ui-kit/Kernel.h"

namespace rz::emby {
class ApiClient;
class EmbyPasswordAuthenticator;
}  // namespace rz::emby

namespace rz::app {

// The shared Emby client of the open configuration: created on first use from the configuration's
// settings, tested by a ping, handed to every page, connector and resolver until Clear. A new token
// that the client's sign-in obtains is written back into the configuration the client was made for,
// whatever configuration is open by then. Lives on the UI thread.
class EmbyClientFactory {
public:
    explicit EmbyClientFactory(kit::Kernel& kernel);

    // The shared client, or none when the server did not answer the ping, the window's connection
    // test failed or the configuration needs signing in again (then a tip says why, LastFailure
    // keeps it, and the next call tries again). Waits for a pending connection test first. Fails with core::OperationCanceled when Clear runs meanwhile, and
    // with the error when the client cannot be built from the settings.
    QCoro::Task<std::shared_ptr<emby::ApiClient>> GetOrCreateClientAsync();

    // The client and its token as the player's resolvers take them; the client is missing when the
    // ping failed.
    QCoro::Task<EmbyConnection> GetConnectionAsync();

    // The server's REST root: the selected backup line's (with "/emby") or the configuration's own.
    std::string GetServer() const;
    // The token in use (the client's latest, else the stored one).
    std::string GetAccessToken() const;
    // The "X-Emby-Authorization" value of image requests.
    std::string GetEmbyAuthorizeHeader() const;
    // Forgets the client and settings; a waiting creation ends with core::OperationCanceled.
    void Clear();

    // Why the last creation gave no client (none after a success).
    std::exception_ptr LastFailure() const { return _lastFailure; }
    // The settings read at the last creation.
    const std::optional<EmbyConnectorConfig>& Settings() const { return _config; }
    // Replaces the identity sent to the server (tests).
    void SetIdentity(ServerClientIdentity identity) { _identity = std::move(identity); }

private:
    struct Creation;
    const ServerClientIdentity& Identity();
    void ShowFailure(const std::exception_ptr& failure);
    void OnNewToken(const std::shared_ptr<Creation>& creation, const std::string& token);

    kit::Kernel& _kernel;
    std::optional<ServerClientIdentity> _identity;
    std::optional<EmbyConnectorConfig> _config;
    std::shared_ptr<emby::ApiClient> _client;
    std::shared_ptr<emby::EmbyPasswordAuthenticator> _authenticator;
    std::shared_ptr<PendingMarker> _marker;
    std::shared_ptr<Creation> _creation;
    std::exception_ptr _lastFailure;
};

}  // namespace rz::app
