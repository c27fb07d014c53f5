#pragma once

#include <functional>
#include <memory>

#include "app/common/PlaybackSession.h"
#include "app/common/SourceKind.h"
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

// The factories of one player: the parts of the registered source kinds, made with the player's
// own playback session.
class PlayerParts {
public:
    // A null session is an empty one.
    PlayerParts(kit::Kernel& kernel, PlaybackSessionPtr session);

    // Throws std::runtime_error for a kind that is not registered or cannot be played.
    std::shared_ptr<IPlayerSourceResolver> CreateSourceResolver(const MediaSnapshotPtr& snapshot) const;
    // Null for a kind without history.
    std::shared_ptr<mpv::IMpvMediaHistoryResolver> CreateHistoryResolver(
        const MediaSnapshotPtr& snapshot, const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source) const;
    // A new connector owned by parent; null for a kind without one.
    IPlayerConnectorViewModel* CreateConnector(ConnectorType type, QObject* parent) const;

private:
    kit::Kernel& _kernel;
    std::shared_ptr<const SourceKinds> _kinds;
    PlaybackSessionPtr _session;
};

// Builds the built-in and external players. Each player's resolvers and connector are made with the
// playback session its opening fetched, never with another player's. Players report their removal
// to the kernel's AppViewModel; once opened on a server item they refresh the library's item detail
// page, when the kernel has the library's view models.
class PlayerFactory {
public:
    PlayerFactory(kit::Kernel& kernel, PlayerSetup setup);

    // A null session is an empty one (kinds that need no connection).
    std::shared_ptr<PlayerViewModel> CreatePlayer(PlaybackSessionPtr session = nullptr);
    std::shared_ptr<ExternalPlayerViewModel> CreateExternalPlayer(PlaybackSessionPtr session = nullptr);

private:
    kit::Kernel& _kernel;
    PlayerSetup _setup;
};

}  // namespace rz::app
