#include "app/servers/ServerSourceKinds.h"

#include <stdexcept>

#include "app/servers/EmbyClientFactory.h"
#include "app/servers/EmbyMediaServer.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/servers/JellyfinMediaServer.h"
#include "app/servers/OnlineUtil.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/JellyfinClient.h"

namespace rz::app {
namespace {

std::shared_ptr<IMediaServer> MakeEmby(std::shared_ptr<emby::ApiClient> client, const EmbyConnectorConfig& settings) {
    return std::make_shared<EmbyMediaServer>(std::move(client), settings.UserId.value_or(""));
}

std::shared_ptr<IMediaServer> MakeJellyfin(std::shared_ptr<jellyfin::JellyfinClient> client,
                                           const JellyfinConnectorConfig& settings) {
    if (!settings.UserId) throw std::runtime_error("The Jellyfin configuration has no user id.");
    return std::make_shared<JellyfinMediaServer>(std::move(client), *settings.UserId);
}

template <class Factory, auto Make>
QCoro::Task<std::shared_ptr<IMediaServer>> OpenServerAsync(kit::Kernel& kernel) {
    auto factory = kernel.GetRequiredService<Factory>();
    auto client = co_await factory->GetOrCreateClientAsync();
    if (!client || !factory->Settings()) co_return std::shared_ptr<IMediaServer>();
    co_return Make(client, *factory->Settings());
}

template <class Factory, auto Make>
void AddSharedClient(SourceKind& kind, std::size_t variant) {
    kind.ServerVariant = variant;
    kind.OpenMediaServerAsync = &OpenServerAsync<Factory, Make>;
    kind.ServerFailure = [](kit::Kernel& kernel) { return kernel.GetRequiredService<Factory>()->LastFailure(); };
    kind.ClearServerClient = [](kit::Kernel& kernel) { kernel.GetRequiredService<Factory>()->Clear(); };
}

}  // namespace

void AddEmbyServer(SourceKind& kind) { AddSharedClient<EmbyClientFactory, &MakeEmby>(kind, OnlineUtil::EmbyVariant); }

void AddJellyfinServer(SourceKind& kind) { AddSharedClient<JellyfinClientFactory, &MakeJellyfin>(kind, OnlineUtil::JellyfinVariant); }

}  // namespace rz::app
