/*
 * Fills one registry entry per connector type with plain values and callbacks, so that code
 * holding an entry can work without knowing which kind it is. The settings of all kinds share one
 * variant, and the templates here bind an entry to the record type it holds. The two media servers
 * take their common parts from one helper, while the other kinds are written out one by one.
 * RegisteredSourceKinds puts the same filling behind a once flag for the shared registry.
 */
#include "app/shell/SourceKindRegistration.h"

#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "app/common/ResourceToolkit.h"
#include "app/files/FileSources.h"
#include "app/servers/OnlineUtil.h"
#include "app/servers/ServerSourceKinds.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "app/sources/cloud115/OneOneFiveSourceKind.h"
#include "app/sources/emby/EmbySourceKind.h"
#include "app/sources/jellyfin/JellyfinSourceKind.h"
#include "app/sources/local/LocalSourceKind.h"
#include "app/sources/smb/SmbSourceKind.h"
#include "app/sources/webdav/WebDavSourceKind.h"
#include "app/startup/ConnectorConfigText.h"
#include "app/startup/OnlineUserViewModel.h"

namespace rz::app {
namespace {

using Page = SourceKind::Page;

// The kind's settings are the record R.
template <class R>
void UseSettings(SourceKind& kind) {
    kind.ReadSettings = ReadSettingsAs<R>;
    // The position of R among the variant's alternatives, found by building a variant that holds a
    // default R. R must therefore be default constructible and occur exactly once in the variant.
    kind.SettingsIndex = ConnectorSettings(std::in_place_type<R>).index();
    // std::get throws std::bad_variant_access when the settings hold another kind's record, so
    // callers must pass settings that match this entry. The backup-line and server readers below
    // have the same precondition.
    kind.Summarize = [](const ConnectorSettings& settings) { return SummaryOf(std::get<R>(settings)); };
}

template <class R>
std::function<std::vector<BackupLine>(const ConnectorSettings&)> BackupLinesReader() {
    return [](const ConnectorSettings& settings) { return ReadBackupLines(std::get<R>(settings).BackupLinesJson); };
}

template <class R>
std::function<std::string(const ConnectorSettings&)> ServerReader() {
    return [](const ConnectorSettings& settings) { return std::get<R>(settings).GetServer(); };
}

// The flag is captured when the kind is registered, because a backup line is passed alone and its
// address depends on which server it is for.
std::function<std::string(const BackupLine&)> LineReader(bool forEmby) {
    return [forEmby](const BackupLine& line) { return line.GetServer(forEmby); };
}

// Only the pointer is captured, not the text, so the title must live as long as the registry
// entry; the callers pass string literals.
std::function<QString()> Fixed(const char* title) {
    return [title] { return QString::fromLatin1(title); };
}

// The text is looked up on each call and not at registration, so filling the registry does not
// read the string tables.
std::function<QString()> Localized(StringNames key) {
    return [key] { return ResourceToolkit::Text(key); };
}

// The order matters: a server gets the first entries of this list, so a page that only some
// servers have must come after those shared by all.
std::vector<Page> ServerPages(std::size_t count) {
    std::vector<Page> pages{{"MediaHomePage", StringNames::Home, "Home"},
                            {"MediaFavoritesPage", StringNames::Favorites, "Heart"},
                            {"MediaMoviePage", StringNames::Movie, "FilmstripPlay"},
                            {"MediaSeriesPage", StringNames::Series, "Tv"},
                            {"MediaBoxSetPage", StringNames::BoxSet, "Folder"},
                            {"MediaPlaylistPage", StringNames::Playlist, "TextBulletListSquare"}};
    // A count of 4 keeps home, favorites, movies and series; 6 keeps the whole list. A count above
    // 6 would append default-made pages with no content of their own, so a new page needs its row
    // above first.
    pages.resize(count);
    return pages;
}

// A media server's configuration parts: its panel, account, search page and the first pages of the
// server menu.
template <class R>
void AddServerConfiguration(SourceKind& kind, const char* title, StringNames description, const char* icon,
                            const char* panel, const char* searchPage, std::size_t pages) {
    kind.Title = Fixed(title);
    kind.Description = description;
    kind.IconName = icon;
    kind.IsOffered = true;
    kind.IsEditable = true;
    kind.PanelName = panel;
    kind.HasServerAccount = true;
    kind.ShowsAvatar = true;
    kind.SearchPage = searchPage;
    kind.Pages = ServerPages(pages);
    UseSettings<R>(kind);
    kind.BackupLines = BackupLinesReader<R>();
    kind.ServerAddress = ServerReader<R>();
    // True for the Emby record alone; another R reads its lines in the other form.
    kind.LineAddress = LineReader(std::is_same_v<R, EmbyConnectorConfig>);
}

}  // namespace

void RegisterSourceKinds(SourceKinds& kinds) {
    {
        // The reference is essential: the assignments below must reach the registry's own entry,
        // not a copy.
        auto& kind = kinds.Edit(ConnectorType::Local);
        kind.Title = Localized(StringNames::LocalFiles);
        kind.Description = StringNames::LocalFilesDescription;
        kind.IconName = "files";
        kind.IsOffered = true;
        // This kind sets PicksFolder where the others name a configuration panel.
        kind.PicksFolder = true;
        AddLocalFiles(kind);
        kind.DefaultPage = 1;
        kind.HasLocalPaths = true;
        UseSettings<LocalConnectorConfig>(kind);
        AddLocalPlayback(kind);
    }
    {
        auto& kind = kinds.Edit(ConnectorType::WebDav);
        kind.Title = Fixed("WebDAV");
        kind.Description = StringNames::WebDavDescription;
        kind.IconName = "webdav";
        kind.IsOffered = true;
        kind.IsEditable = true;
        kind.PanelName = "webDavConfigPanel";
        AddWebDavFiles(kind);
        kind.DefaultPage = 1;
        UseSettings<WebDavConfig>(kind);
        AddWebDavPlayback(kind);
    }
    {
        auto& kind = kinds.Edit(ConnectorType::Smb);
        kind.Title = Fixed("SMB");
        kind.Description = StringNames::SmbDescription;
        kind.IconName = "smb";
        kind.IsOffered = true;
        kind.IsEditable = true;
        kind.PanelName = "smbConfigPanel";
        AddSmbFiles(kind);
        UseSettings<SmbConnectorConfig>(kind);
        AddSmbPlayback(kind);
    }
    // The shared parts come first, then the Emby calls add to the same entry, so Edit has to give
    // the same object for the same type each time.
    AddServerConfiguration<EmbyConnectorConfig>(kinds.Edit(ConnectorType::Emby), "Emby", StringNames::EmbyDescription,
                                                 "emby", "embyConfigPanel", "EmbySearchPage", 6);
    AddEmbyServer(kinds.Edit(ConnectorType::Emby));
    AddEmbyPlayback(kinds.Edit(ConnectorType::Emby));
    // With 4 pages, the box set and playlist pages are left out of the menu.
    AddServerConfiguration<JellyfinConnectorConfig>(kinds.Edit(ConnectorType::Jellyfin), "Jellyfin",
                                                     StringNames::JellyfinDescription, "jellyfin", "jellyfinConfigPanel",
                                                     "JellyfinSearchPage", 4);
    AddJellyfinServer(kinds.Edit(ConnectorType::Jellyfin));
    AddJellyfinPlayback(kinds.Edit(ConnectorType::Jellyfin));
    {
        auto& kind = kinds.Edit(ConnectorType::BiliBili);
        kind.Title = Localized(StringNames::BiliBili);
        kind.Description = StringNames::BiliBiliDescription;
        kind.IconName = "bilibili";
        kind.IsOffered = true;
        kind.PanelName = "biliBiliConfigPanel";
        UseSettings<BiliConnectorConfig>(kind);
    }
    {
        auto& kind = kinds.Edit(ConnectorType::OneOneFive);
        kind.Title = Localized(StringNames::OneOneFive);
        kind.Description = StringNames::OneOneFiveDescription;
        kind.IconName = "115";
        kind.IsOffered = true;
        kind.IsEditable = true;
        kind.PanelName = "oneOneFiveConfigPanel";
        kind.ShowsAvatar = true;
        AddOneOneFiveFiles(kind);
        kind.DefaultPage = 1;
        UseSettings<OneOneFiveConnectorConfig>(kind);
        AddOneOneFivePlayback(kind);
        kind.ServerVariant = OnlineUtil::OneOneFiveVariant;
        // The factory is taken from the kernel only when the callback runs, so registration itself
        // needs no service container.
        kind.ClearServerClient = [](kit::Kernel& kernel) { kernel.GetRequiredService<OneOneFiveClientFactory>()->Clear(); };
        // Parses the stored settings, drops both tokens, sets the expiry to 0 and writes the
        // record back as new text; the remaining fields of the record are kept. Reading and
        // writing use the same contract, so the result can be stored in place of the input.
        kind.WithoutSignIn = [](const std::string& detailJson) {
            auto drive = json::Read<OneOneFiveConnectorConfig>(detailJson, json::AppContract);
            drive.AccessToken.reset();
            drive.RefreshToken.reset();
            drive.ExpiresTime = 0;
            return json::Write(drive, json::AppContract);
        };
        // Its player takes the process's 115 client; a request's item is the drive's file.
        kind.NeedsConnection = true;
        // The data may be a storage item or a bare string id, tried in that order. An item without
        // a file id gives an empty string, while data of any other type throws.
        kind.ItemId = [](const MediaSnapshot& snapshot) {
            if (const auto* item = ItemAs<cloud115::StorageItem>(snapshot.Data)) return item->FileId.value_or("");
            if (const auto* id = ItemAs<std::string>(snapshot.Data)) return *id;
            throw std::logic_error("Snapshot data is not a StorageItem.");
        };
        kind.ItemType = [](const MediaSnapshot&) { return std::string("Video"); };
    }
}

SourceKinds& RegisteredSourceKinds() {
    static std::once_flag filled;
    // Threads that arrive during the first call wait until the registry is full. If filling
    // throws, the flag stays unset and the next call fills it again from the start.
    std::call_once(filled, [] { RegisterSourceKinds(SourceKinds::Shared()); });
    return SourceKinds::Shared();
}

}  // namespace rz::app
