#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/MediaSnapshot.h"
#include "app/library/items/ItemMarks.h"
#include "app/servers/IMediaServer.h"
#include "core/ConnectorType.h"
#include "danmaku/sources/IDanmakuSearcher.h"
#include "ui-kit/InfoType.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::data {
class CoreDataService;
}
namespace rz::trakt {
class TraktService;
}

namespace rz::app {

// What the library pages ask of the application: the open media server and its configuration, the
// settings, tips and the overlay pages. The container gives the application's one
// (KernelLibraryContext); tests give their own. UI thread.
class LibraryContext {
public:
    virtual ~LibraryContext() = default;

    // The media server of the open configuration; null when its client could not be made (the client
    // factory told the user why). Fails when no media server is open or none can be built.
    virtual QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() = 0;
    // The media server, or a failure where GetServerAsync has none (the client factory's, where one is
    // kept): a page's load fails then, and the page shows its failure and retry, not an empty list.
    QCoro::Task<std::shared_ptr<IMediaServer>> RequireServerAsync();
    // Why GetServerAsync had no server last time; none where no reason is kept.
    virtual std::exception_ptr ServerFailure() const { return nullptr; }
    // The kind of the open configuration (Emby, Jellyfin, or another kind when none is open).
    virtual core::ConnectorType ServerType() const = 0;
    // How the open server's library differs from the other's (Emby's when no media server is open).
    virtual const MediaServerDialect& Dialect() const = 0;
    // The id of the open configuration; empty without one.
    virtual std::string ConfigId() const = 0;
    virtual kit::ISettingsToolkit& Settings() = 0;

    virtual void ShowTip(const QString& text, kit::InfoType type) = 0;
    // Opens an overlay page, or hands the parameter to the one already open.
    virtual void OpenOverlay(const QString& pageKey, const QVariant& parameter) = 0;
    // Asks the user a yes-or-no question; true for yes.
    virtual QCoro::Task<bool> ConfirmAsync(QString title, QString text) = 0;

    // The open configuration, which a playback request carries; none before the launch.
    virtual std::optional<ConnectorConfig> Config() const = 0;
    // Opens the request in a player (the application's, by its settings).
    virtual QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot) = 0;
    // Whether a built-in player window of the application is open.
    virtual bool HasOpenPlayers() const = 0;
    // The program's data store (danmaku links and caches); null where none is kept.
    virtual std::shared_ptr<data::CoreDataService> DataStore() { return nullptr; }
    // The Trakt client of the settings' account; null where none is kept.
    virtual std::shared_ptr<trakt::TraktService> Trakt() { return nullptr; }
    // The danmaku sources by service (dandanplay, Bilibili), callable from any thread; empty where
    // none are offered.
    using DanmakuSearchers = std::function<std::shared_ptr<danmaku::IDanmakuSearcher>(data::DanmakuServiceType)>;
    virtual DanmakuSearchers DanmakuSources() { return {}; }
    // A new source resolver of the request's kind (SourceKind::CreateSourceResolver over the kind's
    // connection); null when the kind has none or its connection cannot be made now.
    virtual QCoro::Task<std::shared_ptr<IPlayerSourceResolver>> CreateSourceResolverAsync(MediaSnapshotPtr snapshot) = 0;

    // The marks the server accepted, which every entry of the item follows.
    ItemMarks& Marks() noexcept { return _marks; }

private:
    ItemMarks _marks;
};

using LibraryContextPtr = std::shared_ptr<LibraryContext>;

// No media server could be had, and no reason was kept.
class ServerUnavailableError : public std::runtime_error {
public:
    ServerUnavailableError() : std::runtime_error("No media server client could be made.") {}
};

// Logs why a play request failed and tells the user in a sentence (nothing for a cancellation);
// the play button stays for another try.
void ShowPlayFailure(LibraryContext& context, const std::exception& error, const std::string& logMessage);

// The overlay pages of the library, by page key.
namespace library_pages {
inline const QString kGenre = QStringLiteral("MediaGenreDetailPage");
inline const QString kPersonMovies = QStringLiteral("MediaPersonMoviePage");
inline const QString kPersonSeries = QStringLiteral("MediaPersonSeriesPage");
inline const QString kPlaylist = QStringLiteral("MediaPlaylistDetailPage");
inline const QString kActor = QStringLiteral("MediaActorPage");
inline const QString kCollection = QStringLiteral("MediaCollectionDetailPage");
inline const QString kDetail = QStringLiteral("MediaProductDetailPage");
}  // namespace library_pages

}  // namespace rz::app
