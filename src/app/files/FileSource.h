#pragma once

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/files/FileFailure.h"
#include "app/files/StorageItemViewModelBase.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/MediaSnapshot.h"
#include "data-center/Records.h"

namespace spdlog {
class logger;
}

namespace rz::app {

// The list a storage item is shown in.
enum class FileList { Folder, Library, Recent };

// Playing cannot start: the source's client cannot be had now. The message is the tip the page shows.
class PlayRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file or folder of a source before it has a view model: its key (the full path or URL that names
// it in the data store), whether it can be opened now, and the source's own record of it (WebDAV).
struct FileEntry {
    FileEntry(std::string key, bool isFolder, bool canOpen = true, SnapshotItem data = {})
        : Key(std::move(key)), IsFolder(isFolder), CanOpen(canOpen), Data(std::move(data)) {}

    std::string Key;
    bool IsFolder = false;
    bool CanOpen = true;
    SnapshotItem Data;
};

// One segment of a files page's path bar: the place it opens and the name it shows.
struct PathSegment {
    std::string Data;
    std::string Name;
    friend bool operator==(const PathSegment&, const PathSegment&) = default;
};

// A folder as a source listed it for the files page, or why it could not.
struct FolderListing {
    std::vector<FileEntry> Entries;
    std::optional<FileFailure> Failure;
    bool IsConnectFailure = false;  // the server failed, not the folder
    std::string Detail;             // the log text of the failure
    bool HasMore = false;           // the folder goes on: ListMoreAsync gives its next entries
};

// What the files, media-library and recently-played pages need from one kind of file source (local
// folders, SMB shares, WebDAV servers): binding to a configuration, signing in, listing a folder,
// the view models of its entries and what playing one hands to the player. A page owns its source;
// the source holds the configuration the page bound it to. Everything runs on the UI thread unless
// it says otherwise.
class IFileSource {
public:
    using ItemFunc = StorageItemViewModelBase::ItemFunc;
    // After an await: whether the work is still wanted; false also when the page (and so the
    // source) is gone, so nothing of the source may be touched then.
    using IsCurrentFunc = std::function<bool()>;

    explicit IFileSource(ConnectorType type) : _type(type) {}
    virtual ~IFileSource() = default;

    // The kind whose source it is.
    ConnectorType Type() const { return _type; }
    // Local files: the grid/list switch with thumbnails, and the commands of local files.
    virtual bool IsLocal() const { return false; }

    // Reads the source's settings from the configuration (throws when they cannot be read) and binds
    // the shared services to them. A configuration address the services cannot use is the failure
    // returned (WebDAV); the source stays unbound then.
    virtual std::optional<FileFailure> Bind(const ConnectorConfig& config) = 0;
    virtual void Unbind() = 0;
    virtual bool IsBound() const = 0;

    // SMB: brings the shared client into a signed-in state for the current configuration; the
    // failure, or nothing. Throws what the sign-in throws.
    virtual QCoro::Task<std::optional<FileFailure>> ConnectAsync() { co_return std::nullopt; }

    // ---- files page
    // The place the files page opens first.
    virtual std::string RootFolder() const = 0;
    // The path bar right after binding; nothing leaves it as it is.
    virtual std::optional<std::vector<PathSegment>> RootSegments() const { return std::nullopt; }
    // Throws when the path cannot be listed by this source at all (before the page changes anything).
    virtual void CheckFolder(const std::string& path) const { (void)path; }
    // The path bar while `path` loads, from the current one; nothing leaves it as it is.
    virtual std::optional<std::vector<PathSegment>> SegmentsFor(const std::string& path,
                                                                const std::vector<PathSegment>& current) const = 0;
    // The path bar after a listing of `path` threw.
    virtual std::optional<std::vector<PathSegment>> SegmentsAfterError(const std::string& path,
                                                                       const std::vector<PathSegment>& current) const {
        (void)path;
        (void)current;
        return std::nullopt;
    }
    // Signs in where the source needs it and lists the folder: its subfolders and media files in the
    // order shown. `showSegments` changes the path bar on the way. Throws what the listing throws.
    using ShowSegmentsFunc = std::function<void(const std::vector<PathSegment>&)>;
    virtual QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                       ShowSegmentsFunc showSegments) = 0;
    // The next entries of a folder whose listing said HasMore, from `offset` (the entries shown so
    // far), in the order shown after them. Throws what the listing throws.
    virtual QCoro::Task<FolderListing> ListMoreAsync(std::string path, std::size_t offset, IsCurrentFunc isCurrent) {
        (void)path;
        (void)offset;
        (void)isCurrent;
        co_return FolderListing{};
    }
    // Stops the listing that runs, if the source can: it then ends with core::OperationCanceled.
    virtual void CancelListing() {}
    // Whether a refresh lists the place asked for last (SMB) rather than the last segment of the path bar.
    virtual bool RefreshesRequestedPlace() const { return false; }

    // ---- media library and recently played (blocking, off the UI thread; they touch no state)
    virtual std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const = 0;
    virtual std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const = 0;
    // Whether a visit to the recently-played page with its configuration loaded reloads the list.
    virtual bool RefreshesRecentOnRevisit() const { return true; }
    // The empty flag of a media-library or recently-played page after ClearState.
    virtual bool IsEmptyAfterClear(FileList list) const = 0;

    // ---- items
    virtual StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate,
                                                 ItemFunc remove, QObject* parent) = 0;
    // Starts the lazy loads of the item's details (watched progress, length).
    virtual void LoadDetails(StorageItemViewModelBase* item) = 0;
    // Starts the load of the item's cover (local files in the grid layout).
    virtual void LoadThumbnail(StorageItemViewModelBase* item) { (void)item; }

    // ---- playing
    // Names the file in a playback request (its Path, or the source's own record in Data).
    virtual void FillRequest(MediaSnapshot& request, StorageItemViewModelBase* item) const { request.Path = item->Key(); }
    // The name a playback request gives the file.
    virtual std::string PlayNameOf(StorageItemViewModelBase* item) const = 0;
    // The playlist element of a listed item; nothing for folders.
    virtual std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const = 0;
    // Whether a file opened from the media library plays with its own folder (SiblingPlaylistAsync)
    // as the playlist rather than the files of the library.
    virtual bool LibraryPlaysFolder() const { return false; }
    // The media files of the folder that holds the item, as playlist elements (recently played). A
    // folder that cannot be listed gives none; throws PlayRefused when the file cannot be played now.
    virtual QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                                    std::shared_ptr<spdlog::logger> logger) = 0;

private:
    ConnectorType _type;
};

}  // namespace rz::app
