#pragma once

#include <memory>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/servers/ServerClientFactory.h"

namespace rz::jellyfin {
class JellyfinClient;
struct AuthenticationResult;
}  // namespace rz::jellyfin

namespace rz::app {

// The shared Jellyfin client of the open configuration: created with the stored token when it is at
// most 6 hours old (no request), otherwise after a sign-in whose token and time are written back into
// the configuration the client is made for (never into whichever configuration is open by then).
class JellyfinClientFactory : public ServerClientFactory<jellyfin::JellyfinClient, JellyfinConnectorConfig> {
public:
    explicit JellyfinClientFactory(kit::Kernel& kernel);
    ~JellyfinClientFactory() override;

    // The client as the player's resolvers take it (missing when the sign-in failed).
    QCoro::Task<JellyfinConnection> GetConnectionAsync();

    // The selected backup line's address, else the configuration's own (no trailing '/').
    std::string GetServer() const;
    // The token of the last sign-in, else the stored one.
    std::string GetAccessToken() const;
    // The shared client (none before a successful creation).
    std::shared_ptr<jellyfin::JellyfinClient> GetClient() const { return _client; }

protected:
    std::shared_ptr<jellyfin::JellyfinClient> Build(const std::shared_ptr<Creation>& creation) override;
    QCoro::Task<> ConnectAsync(std::shared_ptr<jellyfin::JellyfinClient> client,
                               std::shared_ptr<Creation> creation) override;
    void Forget() override;

private:
    void OnSignedIn(const std::shared_ptr<Creation>& creation, const std::string& token, json::DateTimeOffset time);

    // The stored token is too old: the creation signs in first.
    bool _needsSignIn = false;
    std::unique_ptr<jellyfin::AuthenticationResult> _authResult;
};

}  // namespace rz::app
