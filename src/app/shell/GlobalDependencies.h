#pragma once

#include <functional>
#include <memory>

#include "app/common/SourceKind.h"
#include "app/shell/PlayerFactory.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The composition root: one container with every service and view model of the program.
class GlobalDependencies {
public:
    // Starts the daily log and builds the container once; later calls return the same one.
    static std::shared_ptr<kit::Kernel> Initialize();
    static std::shared_ptr<kit::Kernel> Kernel();
    // Forgets the container (process end, tests).
    static void Reset();

    // Registers the container's AppViewModel as IAppShell and its NavigationViewModel as
    // IPageNavigator, the interfaces the areas use.
    static void AddShellInterfaces(kit::KernelBuilder& builder);
    // Registers the source kinds (SourceKinds), the PlayerFactory and the players as transients
    // (players with an empty playback session). Players report their removal to the container's
    // AppViewModel.
    static void AddPlayers(kit::KernelBuilder& builder, PlayerSetup setup = {});
    // Registers SourceKinds with every kind of source and its parts.
    static void AddSourceKinds(kit::KernelBuilder& builder);
    // A new connector of the type made with the session (null: an empty one), owned by parent; null
    // for types without one.
    static IPlayerConnectorViewModel* CreatePlayerConnector(kit::Kernel& kernel, ConnectorType type, QObject* parent,
                                                            PlaybackSessionPtr session = nullptr);

    template <class T>
    static std::shared_ptr<T> Get() {
        return Kernel()->GetRequiredService<T>();
    }
};

}  // namespace rz::app
