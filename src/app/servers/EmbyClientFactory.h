#pragma once

#include <memory>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/servers/ServerClientFactory.h"

namespace rz::emby {
class ApiClient;
}  // namespace rz::emby

namespace rz::app {

// The shared Emby client of the open configuration, tested by a ping (beside the window's connection
// test, against the line selected when it starts). A new token that the client's sign-in obtains is
// written back into the configuration the client was made for.
class EmbyClientFactory : public ServerClientFactory<emby::ApiClient, EmbyConnectorConfig> {
public:
    explicit EmbyClientFactory(kit::Kernel& kernel);

    // The client and its token as the player's resolvers take them; the client is missing when the
    // ping failed.
    QCoro::Task<EmbyConnection> GetConnectionAsync();

    // The server's REST root: the selected backup line's (with "/emby") or the configuration's own.
    std::string GetServer() const;
    // The token in use (the client's latest, else the stored one).
    std::string GetAccessToken() const;
    // The "X-Emby-Authorization" value of image requests.
    std::string GetEmbyAuthorizeHeader() const;

protected:
    std::shared_ptr<emby::ApiClient> Build(const std::shared_ptr<Creation>& creation) override;
    QCoro::Task<> ConnectAsync(std::shared_ptr<emby::ApiClient> client, std::shared_ptr<Creation> creation) override;
    bool ConnectsBesideTheTest() const override { return true; }
    std::string ServerAddress() const override { return GetServer(); }

private:
    void OnNewToken(const std::shared_ptr<Creation>& creation, const std::string& token);
};

}  // namespace rz::app
