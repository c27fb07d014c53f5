#pragma once

#include <functional>
#include <memory>

#include "app/player/ExternalPlayerViewModel.h"
#include "app/player/PlayerViewModel.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// Changes to the services of new players before they are built (tests: windows without video,
// extra mpv arguments).
struct PlayerSetup {
    std::function<void(PlayerServices&)> AdjustPlayer;
    std::function<void(ExternalPlayerServices&)> AdjustExternalPlayer;
};

// The composition root: one container with every service and view model of the program.
class GlobalDependencies {
public:
    // Starts the daily log and builds the container once; later calls return the same one.
    static std::shared_ptr<kit::Kernel> Initialize();
    static std::shared_ptr<kit::Kernel> Kernel();
    // Forgets the container (process end, tests).
    static void Reset();

    // Registers the players and the per-source connectors as transients. Players report their
    // removal to the container's AppViewModel. The connector of a type is
    // CreatePlayerConnector(kernel, type, parent).
    static void AddPlayers(kit::KernelBuilder& builder, PlayerSetup setup = {});
    // A new connector of the type, owned by parent; null for types without one.
    static IPlayerConnectorViewModel* CreatePlayerConnector(kit::Kernel& kernel, ConnectorType type, QObject* parent);

    template <class T>
    static std::shared_ptr<T> Get() {
        return Kernel()->GetRequiredService<T>();
    }
};

}  // namespace rz::app
