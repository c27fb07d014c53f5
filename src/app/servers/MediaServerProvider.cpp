#include "app/servers/MediaServerProvider.h"

#include "app/servers/EmbyClientFactory.h"
#include "app/servers/EmbyMediaServer.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/servers/JellyfinMediaServer.h"
#include "app/servers/OnlineUtil.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/JellyfinClient.h"

namespace rz::app {

QCoro::Task<std::shared_ptr<IMediaServer>> MediaServerProvider::GetAsync() {
    kit::Kernel* kernel = &_kernel;
    auto shell = kernel->GetRequiredService<IAppShell>();
    OnlineUtil::Call<std::shared_ptr<IMediaServer>> emby = [kernel]() -> QCoro::Task<std::shared_ptr<IMediaServer>> {
        auto factory = kernel->GetRequiredService<EmbyClientFactory>();
        auto client = co_await factory->GetOrCreateClientAsync();
        if (!client || !factory->Settings()) co_return std::shared_ptr<IMediaServer>();
        co_return std::make_shared<EmbyMediaServer>(client, factory->Settings()->UserId.value_or(""));
    };
    OnlineUtil::Call<std::shared_ptr<IMediaServer>> jellyfin = [kernel]() -> QCoro::Task<std::shared_ptr<IMediaServer>> {
        auto factory = kernel->GetRequiredService<JellyfinClientFactory>();
        auto client = co_await factory->GetOrCreateClientAsync();
        if (!client || !factory->Settings()) co_return std::shared_ptr<IMediaServer>();
        if (!factory->Settings()->UserId) throw std::runtime_error("The Jellyfin configuration has no user id.");
        co_return std::make_shared<JellyfinMediaServer>(client, *factory->Settings()->UserId);
    };
    auto dispatch = OnlineUtil::DispatchAsyncCallAsync<std::shared_ptr<IMediaServer>>(*shell, std::move(emby),
                                                                                       std::move(jellyfin));
    co_return co_await dispatch;
}

std::exception_ptr MediaServerProvider::LastFailure() const {
    switch (_kernel.GetRequiredService<IAppShell>()->GetConnectorType()) {
    case ConnectorType::Emby: return _kernel.GetRequiredService<EmbyClientFactory>()->LastFailure();
    case ConnectorType::Jellyfin: return _kernel.GetRequiredService<JellyfinClientFactory>()->LastFailure();
    default: return nullptr;
    }
}

}  // namespace rz::app
