#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <qcoro/qcorotask.h>

#include "app/common/IPlayerConnectorViewModel.h"
#include "app/common/IPlayerSourceResolver.h"
#include "app/common/MediaSnapshot.h"
#include "app/common/PlaybackSession.h"
#include "app/common/StringNames.h"
#include "app/common/models/ConnectorSettings.h"
#include "core/ConnectorType.h"
#include "core/EnumNames.h"
#include "mpv/IMpvMediaHistoryResolver.h"
#include "mpv/IMpvMediaSourceResolver.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

using core::ConnectorType;

class IMediaServer;
struct FileSourceKind;

// What the program knows of one kind of media source (local folders, SMB, WebDAV, Emby, Jellyfin,
// ...). The areas ask the kind instead of switching on its type; each area fills in the parts it
// owns when the kinds are registered at start-up.
struct SourceKind {
    ConnectorType Type = ConnectorType::Local;

    // ---- Playback: what a player of the kind is made of.
    // Fetches the kind's connection for one player as it opens (Emby, Jellyfin: the shared client of
    // the open configuration); null when the server cannot be used now (the fetch tells the user
    // why). Absent for kinds that need no connection: their players get an empty session.
    std::function<QCoro::Task<PlaybackSessionPtr>(kit::Kernel& kernel)> OpenSessionAsync;
    // A new source resolver of a request. Absent: the kind cannot be played.
    std::function<std::shared_ptr<IPlayerSourceResolver>(const MediaSnapshotPtr& snapshot, PlaybackSession& session)>
        CreateSourceResolver;
    // The history resolver of a request played through the source resolver, or null.
    std::function<std::shared_ptr<mpv::IMpvMediaHistoryResolver>(
        kit::Kernel& kernel, const MediaSnapshotPtr& snapshot,
        const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source, PlaybackSession& session)>
        CreateHistoryResolver;
    // A new player connector, owned by parent. Absent: players of the kind have none.
    std::function<IPlayerConnectorViewModel*(PlaybackSession& session, QObject* parent)> CreateConnector;
    // A player of the kind plays through the kind's client: without OpenSessionAsync (the client is
    // not connected to the players yet) a request that brings no source resolver opens no player.
    bool NeedsConnection = false;

    // ---- Media server: the shared client of the open configuration (filled by the servers area).
    // Which variant of an operation written once per server the kind runs (OnlineUtil: 0 the Emby
    // one, 1 the Jellyfin one); unset: the kind is no media server.
    std::optional<std::size_t> ServerVariant;
    // The server over the shared client, or null when the client could not be made.
    std::function<QCoro::Task<std::shared_ptr<IMediaServer>>(kit::Kernel& kernel)> OpenMediaServerAsync;
    // Why the shared client could not be made (none after a success).
    std::function<std::exception_ptr(kit::Kernel& kernel)> ServerFailure;
    // Drops the shared client (the open configuration changes).
    std::function<void(kit::Kernel& kernel)> ClearServerClient;
    // The settings (DetailJson) without the sign-in they hold (IAppShell::ForgetOpenSignIn); unset:
    // the kind's settings hold none that a package import removes.
    std::function<std::string(const std::string& detailJson)> WithoutSignIn;

    // ---- The item of a request of the kind (MediaSnapshot::ItemId, ItemType, ItemKey).
    // Its id and type name; absent: the server record's, when the item is one.
    std::function<std::string(const MediaSnapshot&)> ItemId;
    std::function<std::string(const MediaSnapshot&)> ItemType;
    // Per-item settings are keyed by the configuration and the item's path (files).
    bool KeysItemsByPath = false;
    // A request's Path names a file on this machine.
    bool HasLocalPaths = false;

    // ---- Files pages (files/FileSources.h): the kind's file source and its files, media-library and
    // recently-played pages; null: the kind has none. Filled by the files area's Add...Files.
    std::shared_ptr<const FileSourceKind> Files;

    // Configuration: how a configuration of the kind is named, created, read and navigated.
    struct Page {
        QString PageKey;
        StringNames Title;
        QString Symbol;
    };
    std::function<QString()> Title;             // "WebDAV", or a localised name
    std::optional<StringNames> Description;     // the startup page's line under the title
    std::string IconName;                       // the picture's file stem in assets/icons/connectors
    bool IsOffered = false;                     // the startup page offers to create one
    bool PicksFolder = false;                   // created from a chosen folder, without a panel
    bool IsEditable = false;                    // a stored one opens in its panel to be changed
    QString PanelName;                          // object name of its startup page panel; empty: none
    bool HasServerAccount = false;              // a media server: connection test, backup lines, search
    bool ShowsAvatar = false;                   // the title bar shows the signed-in user
    QString SearchPage;                         // the overlay page of a search; empty: no search
    std::vector<Page> Pages;                    // the main window's menu
    int DefaultPage = -1;                       // selected when none is remembered; -1: the first visible
    // Reads DetailJson as the kind's settings; fails with the JSON error when it does not read.
    std::function<ConnectorSettings(const std::string& detailJson)> ReadSettings;
    // The ConnectorSettings alternative that holds the kind's settings record.
    std::size_t SettingsIndex = 0;
    // The backup lines kept in the settings (none when unset); fails when they do not read.
    std::function<std::vector<BackupLine>(const ConnectorSettings&)> BackupLines;
    // The primary server address (unset: the kind has no server).
    std::function<std::string(const ConnectorSettings&)> ServerAddress;
    // The server address of one of its backup lines (set with ServerAddress).
    std::function<std::string(const BackupLine&)> LineAddress;
    // What a card and the title bar show of the settings.
    std::function<ConnectorSummary(const ConnectorSettings&)> Summarize;

    // The kind's settings are the record R.
    template <class R>
    bool HasSettings() const {
        return ReadSettings && SettingsIndex == ConnectorSettings(std::in_place_type<R>).index();
    }
};

// The registered kinds, by type.
class SourceKinds {
public:
    // Adds or replaces the kind of its type.
    void Register(SourceKind kind) {
        auto type = kind.Type;
        _kinds[type] = std::make_shared<SourceKind>(std::move(kind));
    }

    // The kind of a type to fill in; an empty one of the type is added when none is registered.
    SourceKind& Edit(ConnectorType type) {
        auto& kind = _kinds[type];
        if (!kind) {
            kind = std::make_shared<SourceKind>();
            kind->Type = type;
        }
        return *kind;
    }

    // The kind of a type, or null when none is registered.
    const SourceKind* Find(ConnectorType type) const {
        auto it = _kinds.find(type);
        return it == _kinds.end() ? nullptr : it->second.get();
    }

    // The kind of a type; throws std::out_of_range when none is registered.
    const SourceKind& Get(ConnectorType type) const {
        if (const auto* kind = Find(type)) return *kind;
        throw std::out_of_range("No source kind is registered for " + std::string(core::EnumName(type)) + ".");
    }

    // The kind whose settings record the settings hold, or null (none read, or no kind registered).
    const SourceKind* OfSettings(const ConnectorSettings& settings) const {
        if (std::holds_alternative<std::monostate>(settings)) return nullptr;
        for (const auto& [type, kind] : _kinds)
            if (kind->ReadSettings && kind->SettingsIndex == settings.index()) return kind.get();
        return nullptr;
    }

    // Every registered kind, in the order of their types.
    std::vector<const SourceKind*> All() const {
        std::vector<const SourceKind*> kinds;
        for (const auto& [type, kind] : _kinds) kinds.push_back(kind.get());
        return kinds;
    }

    // The kinds the program registers at start-up, asked by every area.
    static SourceKinds& Shared() {
        static SourceKinds kinds;
        return kinds;
    }

private:
    std::map<ConnectorType, std::shared_ptr<SourceKind>> _kinds;
};

}  // namespace rz::app
