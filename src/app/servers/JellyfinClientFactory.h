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

namespace rz::jellyfin {
class JellyfinClient;
struct AuthenticationResult;
}  // namespace rz::jellyfin

namespace rz::app {

// The shared Jellyfin client of the open configuration: created on first use with the stored token
// when it is at most 6 hours old (no request), otherwise after a sign-in whose token and time are
// written back into the configuration the client is made for (never into whichever configuration is
// open by then). Lives on the UI thread.
class JellyfinClientFactory {
public:
    explicit JellyfinClientFactory(kit::Kernel& kernel);
    ~JellyfinClientFactory();

    // The shared client, or none when the sign-in or the window's connection test failed or the
    // configuration needs signing in again (then a tip says why, LastFailure keeps it, and the next
    // call tries again). Waits for a pending connection test first. Fails with core::OperationCanceled when Clear runs meanwhile, and with the error
    // when the client cannot be built from the settings.
    QCoro::Task<std::shared_ptr<jellyfin::JellyfinClient>> GetOrCreateClientAsync();

    // The client as the player's resolvers take it (missing when the sign-in failed).
    QCoro::Task<JellyfinConnection> GetConnectionAsync();

    // The selected backup line's address, else the configuration's own (no trailing '/').
    std::string GetServer() const;
    // The token of the last sign-in, else the stored one.
    std::string GetAccessToken() const;
    // The shared client (none before a successful creation).
    std::shared_ptr<jellyfin::JellyfinClient> GetClient() const { return _client; }
    void Clear();

    // Why the last creation gave no client (none after a success).
    std::exception_ptr LastFailure() const { return _lastFailure; }
    const std::optional<JellyfinConnectorConfig>& Settings() const { return _config; }
    void SetIdentity(ServerClientIdentity identity) { _identity = std::move(identity); }

private:
    struct Creation;
    const ServerClientIdentity& Identity();
    void ShowFailure(const std::exception_ptr& failure);
    void OnSignedIn(const std::shared_ptr<Creation>& creation, const std::string& token, json::DateTimeOffset time);

    kit::Kernel& _kernel;
    std::optional<ServerClientIdentity> _identity;
    std::optional<JellyfinConnectorConfig> _config;
    std::shared_ptr<jellyfin::JellyfinClient> _client;
    std::unique_ptr<jellyfin::AuthenticationResult> _authResult;
    std::shared_ptr<PendingMarker> _marker;
    std::shared_ptr<Creation> _creation;
    std::exception_ptr _lastFailure;
};

}  // namespace rz::app
