#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/common/SourceKind.h"
#include "app/sources/BasicMediaHistoryResolver.h"

namespace rz::app {

// The identity of a request's item, which must be a Record; throws std::logic_error when it is not.
template <class Record>
ServerItemIdentity ServerIdentity(const MediaSnapshot& snapshot) {
    if (!ItemAs<Record>(snapshot.Data)) throw std::logic_error("Snapshot data is not a BaseItemDto.");
    return *ServerIdentityOf(snapshot.Data);
}

// The playback parts of a kind of files (local folders, SMB, WebDAV): a source resolver of its own
// type, the history of the data store and a connector made without a connection.
template <class SourceResolver, class Connector>
void AddFilePlayback(SourceKind& kind) {
    kind.CreateSourceResolver = [](const MediaSnapshotPtr& snapshot,
                                   PlaybackSession&) -> std::shared_ptr<IPlayerSourceResolver> {
        return std::make_shared<SourceResolver>(snapshot);
    };
    kind.CreateHistoryResolver = &CreateBasicHistoryResolver;
    kind.CreateConnector = [](PlaybackSession&, QObject* parent) -> IPlayerConnectorViewModel* {
        return new Connector(parent);
    };
    // A file is named by its name and keyed by its path.
    kind.ItemId = [](const MediaSnapshot& snapshot) { return snapshot.Name; };
    kind.ItemType = [](const MediaSnapshot&) { return std::string("Video"); };
    kind.KeysItemsByPath = true;
}

// The playback parts of a media-server kind: the session holds the shared client of the open
// configuration (ClientFactory::GetConnectionAsync gives it as a Connection); the source resolver,
// the history resolver and the connector of a player all work with its session's client, and the
// history resolver reads the source resolver the session made. A request's item is the server's
// Record.
template <class ClientFactory, class Connection, class SourceResolver, class HistoryResolver, class Connector,
          class Record>
void AddMediaServerPlayback(SourceKind& kind) {
    kind.NeedsConnection = true;
    kind.OpenSessionAsync = [](kit::Kernel& kernel) -> QCoro::Task<PlaybackSessionPtr> {
        auto factory = kernel.GetRequiredService<ClientFactory>();
        auto fetch = factory->GetConnectionAsync();
        Connection connection = co_await fetch;
        if (!connection.Client) co_return PlaybackSessionPtr();
        co_return std::make_shared<PlaybackSession>(std::move(connection));
    };
    kind.CreateSourceResolver = [](const MediaSnapshotPtr& snapshot,
                                   PlaybackSession& session) -> std::shared_ptr<IPlayerSourceResolver> {
        return session.Keep(std::make_shared<SourceResolver>(snapshot, session.Connection<Connection>()));
    };
    kind.CreateHistoryResolver = [](kit::Kernel&, const MediaSnapshotPtr& snapshot,
                                    const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source,
                                    PlaybackSession& session) -> std::shared_ptr<mpv::IMpvMediaHistoryResolver> {
        auto typed = session.Kept<SourceResolver>(source);
        if (!typed) {
            // Its reports need the item and play session of a resolver of this player.
            spdlog::warn("No play history for a source resolver made outside the player.");
            return nullptr;
        }
        return std::make_shared<HistoryResolver>(snapshot, std::move(typed), session.Connection<Connection>());
    };
    kind.CreateConnector = [](PlaybackSession& session, QObject* parent) -> IPlayerConnectorViewModel* {
        return new Connector(session.Connection<Connection>(), parent);
    };
    kind.ItemId = [](const MediaSnapshot& snapshot) { return ServerIdentity<Record>(snapshot).Id; };
    kind.ItemType = [](const MediaSnapshot& snapshot) { return ServerIdentity<Record>(snapshot).Type; };
}

}  // namespace rz::app
