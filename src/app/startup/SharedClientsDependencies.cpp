/*
 * Registers the shared clients and view models as singletons and, once the kernel is built,
 * connects them to QML names and to the shell's state clearers. For each source kind with a client
 * to clear, one clearer drops that client and another resets the account and starts loading the
 * new one.
 */
#include "app/startup/SharedClientsDependencies.h"

#include "app/common/IAppShell.h"
#include "app/common/SourceKind.h"
#include "app/startup/ConfigIconSelectorViewModel.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/servers/MediaServerProvider.h"
#include "app/startup/OnlineUserViewModel.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

void AddSharedClientServices(kit::KernelBuilder& builder) {
    builder.AddSingleton<EmbyClientFactory>()
        .AddSingleton<JellyfinClientFactory>()
        .AddSingleton<OneOneFiveClientFactory>()
        .AddSingleton<MediaServerProvider>()
        .AddSingleton<ConfigSwitcherViewModel>()
        .AddSingleton<ConfigIconSelectorViewModel>()
        .AddSingleton<OnlineUserViewModel>();
}

void RegisterSharedClientViewModels(kit::Kernel& kernel) {
    // The factory hands out a raw pointer; the container's singleton keeps the object alive after
    // the temporary shared pointer is gone.
    kit::ViewModels::Register(QStringLiteral("ConfigSwitcherViewModel"),
                              [&kernel] { return kernel.GetRequiredService<ConfigSwitcherViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("ConfigIconSelectorViewModel"),
                              [&kernel] { return kernel.GetRequiredService<ConfigIconSelectorViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("OnlineUserViewModel"),
                              [&kernel] { return kernel.GetRequiredService<OnlineUserViewModel>().get(); });
    auto app = kernel.GetRequiredService<IAppShell>();
    for (const auto* kind : SourceKinds::Shared().All()) {
        // Kinds without a shared client get neither clearer, so the account reset below is not
        // registered for them either.
        if (!kind->ClearServerClient) continue;
        // The clearing function is copied, but the kernel is captured by reference and must
        // outlive the registered clearers.
        app->AddStateClearer(kind->Type, [&kernel, clear = kind->ClearServerClient] { clear(kernel); });
        // The account of the configuration that was open goes; the new one loads once its client is ready.
        app->AddStateClearer(kind->Type, [&kernel] {
            auto user = kernel.GetRequiredService<OnlineUserViewModel>();
            // Reset has to come first: it raises the load generation, which in the other order
            // could make the new load's ticket stale.
            user->Reset();
            user->InitializeCommand()->execute();
        });
    }
}

}  // namespace rz::app
