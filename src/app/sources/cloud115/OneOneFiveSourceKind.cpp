/*
 * Installs the callbacks through which the player opens and runs playback from this drive. The
 * session carries the connection, the source resolver is built from it and kept in the session,
 * and the history resolver is then built on that same kept resolver. The source resolver must
 * therefore be created first.
 */
#include "app/sources/cloud115/OneOneFiveSourceKind.h"

#include <spdlog/spdlog.h>

#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/sources/cloud115/OneOneFiveMediaHistoryResolver.h"
#include "app/sources/cloud115/OneOneFiveMediaSourceResolver.h"
#include "app/sources/cloud115/OneOneFivePlayerConnectorViewModel.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

void AddOneOneFivePlayback(SourceKind& kind) {
    // The client is asked for by each call, so that an expired token is refreshed on the way.
    kind.OpenSessionAsync = [](kit::Kernel& kernel) -> QCoro::Task<PlaybackSessionPtr> {
        // Opening makes no request to the drive, so a dead sign-in shows up only at the first call
        // that needs the client.
        co_return std::make_shared<PlaybackSession>(
            OneOneFiveConnection{kernel.GetRequiredService<OneOneFiveClientFactory>()});
    };
    kind.CreateSourceResolver = [](const MediaSnapshotPtr& snapshot,
                                   PlaybackSession& session) -> std::shared_ptr<IPlayerSourceResolver> {
        // Keep registers the resolver with the session, which is what lets CreateHistoryResolver
        // find it again under its concrete type.
        return session.Keep(
            std::make_shared<OneOneFiveMediaSourceResolver>(snapshot, session.Connection<OneOneFiveConnection>()));
    };
    kind.CreateHistoryResolver = [](kit::Kernel& kernel, const MediaSnapshotPtr& snapshot,
                                    const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source,
                                    PlaybackSession& session) -> std::shared_ptr<mpv::IMpvMediaHistoryResolver> {
        auto typed = session.Kept<OneOneFiveMediaSourceResolver>(source);
        // The history resolver needs GetItem and Connection, which the mpv interface does not
        // promise, so a source the session does not know plays without history.
        if (!typed) {
            spdlog::warn("No play history for a source resolver made outside the player.");
            return nullptr;
        }
        return std::make_shared<OneOneFiveMediaHistoryResolver>(snapshot, std::move(typed),
                                                                kernel.GetRequiredService<data::CoreDataService>());
    };
    kind.CreateConnector = [](PlaybackSession&, QObject* parent) -> IPlayerConnectorViewModel* {
        return new OneOneFivePlayerConnectorViewModel(parent);
    };
}

}  // namespace rz::app
