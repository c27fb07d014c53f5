/*
 * Presents the 115 drive to the files pages: lists folders page by page, turns stored library and
 * recent records into the same kind of entry, makes their cards and gathers a playlist around a
 * file. SegmentsFor has to run before ListFolderAsync, because it leaves in _needsPath whether the
 * drive must supply the path bar. ListFolderAsync uses up that flag, empties _children and loads
 * the page at offset 0; ListMoreAsync loads later ones. Both go through ListPageAsync, which notes
 * folder names in _children for the next SegmentsFor. While listing, isCurrent is asked after a
 * wait, so that an outdated answer leaves the members alone.
 */
#include "app/files/OneOneFiveFileSource.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <utility>

#include "app/common/AppToolkit.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "app/files/MediaRecords.h"
#include "app/files/OneOneFiveStorageItemViewModel.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// The cast is unchecked: the item must be one that CreateItem of this source made.
OneOneFiveStorageItemViewModel* As115(StorageItemViewModelBase* item) {
    return static_cast<OneOneFiveStorageItemViewModel*>(item);
}

// One page of a folder from `offset`, sorted by itself: folders first, then by name as people count.
// The folder ends with a page that brings fewer entries than asked for or that reaches the count
// the drive gives (the folder's total, which may overstate it).
struct DrivePage {
    std::vector<cloud115::StorageItem> Items;
    bool HasMore = false;
};

// Makes one blocking request and reorders its answer. The sort covers this page alone, so a folder
// that arrives with a later page is not moved ahead of files already delivered.
DrivePage ListPage(cloud115::OneOneFiveClient& client, const std::string& folderId, std::size_t offset) {
    cloud115::FileListQuery query;
    query.FolderId = folderId;
    query.Limit = OneOneFiveFileSource::PageSize;
    query.Offset = static_cast<std::int32_t>(offset);
    query.Order = "file_name";
    query.Ascending = false;
    auto reply = client.GetFileList(query);
    DrivePage page;
    if (reply.Data)
        for (auto& item : *reply.Data)
            if (item) page.Items.push_back(std::move(*item));
    const std::size_t received = page.Items.size();
    // A Count of 0 or less says nothing about the end, so page length alone decides then. With
    // Count 2200, offset 1100 and 1100 entries received, 2200 is reached and no third request is
    // needed; with Count 2300 the same page still reports more, and the next one ends the folder
    // with 100 entries.
    const bool pastTotal = reply.Count > 0 && offset + received >= static_cast<std::size_t>(reply.Count);
    page.HasMore = received >= static_cast<std::size_t>(OneOneFiveFileSource::PageSize) && !pastTotal;
    std::stable_sort(page.Items.begin(), page.Items.end(),
                     [](const cloud115::StorageItem& a, const cloud115::StorageItem& b) {
                         if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
                         // A missing name compares as an empty string; entries that compare equal
                         // stay in the order the drive sent them.
                         return core::NaturalCompare(a.FileName.value_or(""), b.FileName.value_or("")) < 0;
                     });
    return page;
}

// The path bar of a folder from the drive's record of it: the root, the folders above it, itself.
std::vector<PathSegment> PathOf(const cloud115::StorageItemDetailResponse& detail, PathSegment root) {
    // The root comes from the caller, so the list is never empty and back() below is valid even
    // when the record has no Paths.
    std::vector<PathSegment> segments{std::move(root)};
    if (detail.Paths)
        for (const auto& step : *detail.Paths) {
            // The drive lists its root as id "0", while this source uses the empty id for it;
            // without the skip the bar would show the root twice.
            if (!step || step->FileId.value_or("") == "0") continue;
            segments.push_back({step->FileId.value_or(""), step->FileName.value_or("")});
        }
    const std::string id = detail.FileId.value_or("");
    // The folder itself is added unless the steps already end with it. Steps 0, 10, 20 and a
    // record for 30 give root, 10, 20, 30; steps that end in 30 give the same bar.
    if (segments.back().Data != id) segments.push_back({id, detail.FileName.value_or("")});
    return segments;
}

// Rebuilds a drive entry from a stored record. The saved JSON gives the full entry, with its
// parent and play length where it has them; the fallback knows just id, name and category.
cloud115::StorageItem ItemOf(const std::optional<std::string>& sourceJson, const std::string& id,
                             const std::string& name, bool isFolder) {
    if (sourceJson && !sourceJson->empty()) {
        try {
            auto item = json::Read<cloud115::StorageItem>(*sourceJson, json::AppContract);
            // JSON that names a different file id is passed over, so that the entry's data and its
            // key cannot point to different files.
            if (item.FileId == id) return item;
        } catch (const std::exception& error) {
            // A damaged record is logged and falls through to the minimal entry, so one of them
            // does not cost the whole list.
            spdlog::warn("[115] A stored entry does not read: {}", error.what());
        }
    }
    cloud115::StorageItem item;
    item.FileId = id;
    item.FileName = name;
    // The category is text: "0" marks a folder and "1" a file, the value SiblingPlaylistAsync
    // filters by.
    item.FileCategory = isFolder ? "0" : "1";
    return item;
}

}  // namespace

OneOneFiveFileSource::OneOneFiveFileSource(kit::Kernel& kernel, ConnectorType type)
    : IFileSource(type), _kernel(kernel) {}

// The factory stays, so a later Bind or SiblingPlaylistAsync can use it without asking the kernel
// again.
void OneOneFiveFileSource::Unbind() {
    _bound = false;
    _children.clear();
    _needsPath = false;
}

// Makes no connection, so it has no failure to report; missing settings and an expired sign-in
// come to light in ListFolderAsync.
std::optional<FileFailure> OneOneFiveFileSource::Bind(const ConnectorConfig&) {
    if (!_factory) _factory = _kernel.GetRequiredService<OneOneFiveClientFactory>();
    _bound = true;
    return std::nullopt;
}

std::optional<std::vector<PathSegment>> OneOneFiveFileSource::RootSegments() const {
    return std::vector<PathSegment>{{std::string(), ResourceToolkit::GetLocalizedString(StringNames::Root)}};
}

// Tries the cheapest source of the path bar first: the bar already ends at the place (nullopt,
// nothing to change), the place is higher up in it, or it is a folder just listed. With a bar of
// root, A, B, asking for A gives root, A, and asking for a listed child C gives root, A, B, C.
std::optional<std::vector<PathSegment>> OneOneFiveFileSource::SegmentsFor(
    const std::string& path, const std::vector<PathSegment>& current) const {
    // Reset on each call, so that a flag left by an earlier place cannot cause a needless request
    // for this one.
    _needsPath = false;
    if (!current.empty() && current.back().Data == path) return std::nullopt;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i].Data == path) return std::vector<PathSegment>(current.begin(), current.begin() + i + 1);
    if (auto child = _children.find(path); child != _children.end() && !current.empty()) {
        auto segments = current;
        segments.push_back({path, child->second});
        return segments;
    }
    // Reached from elsewhere: the root until the drive tells the way down.
    _needsPath = true;
    return RootSegments();
}

QCoro::Task<FolderListing> OneOneFiveFileSource::ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                                 ShowSegmentsFunc showSegments) {
    // Taken and cleared before the first wait: during a wait SegmentsFor may set the flag for
    // another place, and this listing must not consume or erase that.
    const bool needsPath = std::exchange(_needsPath, false);
    // The local copy keeps the factory alive across the waits below.
    auto factory = _factory;
    FolderListing failed;
    failed.IsConnectFailure = true;
    // An imported configuration comes without the settings of the open API.
    if (auto client = factory->SharedClient(); client->BaseUrl().empty() || client->ClientId().empty()) {
        failed.Failure = FileFailure{FileFailureKind::DriveApiNotSet};
        failed.Detail = "The 115 API address or client id is not set.";
        co_return failed;
    }
    try {
        if (needsPath) {
            auto detail = [path](cloud115::OneOneFiveClient& client) { return client.GetStorageItemDetail(path); };
            auto read = factory->CallAsync(detail);
            auto found = co_await std::move(read);
            // An outdated listing stops here, before it could replace the path bar or clear the
            // children of the folder now shown.
            if (!isCurrent()) co_return FolderListing{};
            showSegments(PathOf(found, RootSegments()->front()));
        }
        // Cleared only at the start of a folder, not for each page, so the names from all its
        // loaded pages stay known to SegmentsFor.
        _children.clear();
        auto page = ListPageAsync(path, 0, isCurrent);
        co_return co_await std::move(page);
    } catch (const SignInRequiredError& error) {
        failed.Detail = error.what();
    } catch (const core::HttpException& error) {
        // The drive refused the renewal itself: the sign-in is over as well.
        const auto status = error.StatusCode().value_or(0);
        // Other statuses, and errors without one (taken as 0), are no sign-in problem and go on to
        // the caller.
        if (status != 401 && status != 403) throw;
        failed.Detail = error.what();
    }
    // The drive no longer takes this sign-in, not even after a refresh: a QR sign-in is needed.
    failed.Failure = FileFailure{FileFailureKind::DriveSignInExpired};
    co_return failed;
}

// Leaves _children and the path bar as they are: the page belongs to the folder already shown. The
// offset counts entries from the folder's start.
QCoro::Task<FolderListing> OneOneFiveFileSource::ListMoreAsync(std::string path, std::size_t offset,
                                                               IsCurrentFunc isCurrent) {
    auto page = ListPageAsync(path, offset, isCurrent);
    co_return co_await std::move(page);
}

QCoro::Task<FolderListing> OneOneFiveFileSource::ListPageAsync(std::string path, std::size_t offset,
                                                               IsCurrentFunc isCurrent) {
    FolderListing listing;
    auto factory = _factory;
    // Path and offset are captured by value, since the call runs apart from this coroutine's own
    // flow.
    auto list = [path, offset](cloud115::OneOneFiveClient& client) { return ListPage(client, path, offset); };
    auto call = factory->CallAsync(list);
    auto page = co_await std::move(call);
    if (!isCurrent()) co_return listing;
    listing.HasMore = page.HasMore;
    listing.Entries.reserve(page.Items.size());
    for (auto& item : page.Items) {
        // Name and id are read here and for the entry's key before the item is moved into
        // entry.Data; after the move its strings are no longer usable.
        if (item.IsFolder()) _children[item.FileId.value_or("")] = item.FileName.value_or("");
        FileEntry entry{item.FileId.value_or(""), item.IsFolder()};
        entry.Data = std::move(item);
        listing.Entries.push_back(std::move(entry));
    }
    co_return listing;
}

std::vector<FileEntry> OneOneFiveFileSource::ListLibrary(std::vector<data::MediaMaterial> records) const {
    // Here the stored flag decides what sorts as a folder; a record without the flag sorts among
    // the files.
    SortMaterials(records, [](const data::MediaMaterial& r) { return r.IsDirectory.value_or(false); });
    std::vector<FileEntry> entries;
    for (auto& record : MaterialsWithMediaId(std::move(records))) {
        // Records without MediaId were dropped by MaterialsWithMediaId, so the dereference has a
        // value.
        auto item = ItemOf(record.SourceJson, *record.MediaId, record.FileName.value_or(""), record.IsDirectory.value_or(false));
        // The rebuilt item decides, so matching saved JSON overrides the record's IsDirectory
        // flag.
        FileEntry entry{*record.MediaId, item.IsFolder()};
        entry.Data = std::move(item);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FileEntry> OneOneFiveFileSource::ListRecent(std::vector<data::MediaHistory> records) const {
    std::vector<FileEntry> entries;
    for (auto& record : ListRecentRecords(std::move(records))) {
        // The history Link holds the drive's file id here, and ListRecentRecords lets through only
        // records that have one.
        auto item = ItemOf(record.SourceJson, *record.Link, record.Name.value_or(""), false);
        FileEntry entry{*record.Link, false};
        entry.Data = std::move(item);
        entries.push_back(std::move(entry));
    }
    return entries;
}

StorageItemViewModelBase* OneOneFiveFileSource::CreateItem(const FileEntry& entry, FileList, ItemFunc activate,
                                                           ItemFunc remove, QObject* parent) {
    // Adapts a callback on the base item to one on the derived type. An empty function must stay
    // empty: wrapped in a lambda, it would look like a callback that is set and throw when called.
    auto typed = [](ItemFunc func) -> OneOneFiveStorageItemViewModel::ItemFunc {
        if (!func) return {};
        return [func = std::move(func)](OneOneFiveStorageItemViewModel* item) { return func(item); };
    };
    // std::get requires entry.Data to hold a StorageItem, which all three listings of this source
    // put there.
    return new OneOneFiveStorageItemViewModel(std::get<cloud115::StorageItem>(entry.Data), _kernel,
                                              typed(std::move(activate)), typed(std::move(remove)), parent);
}

void OneOneFiveFileSource::LoadDetails(StorageItemViewModelBase* item) {
    As115(item)->UpdatePropertiesCommand()->execute();
}

void OneOneFiveFileSource::FillRequest(MediaSnapshot& request, StorageItemViewModelBase* item) const {
    request.Data = As115(item)->Data();
}

std::optional<SnapshotItem> OneOneFiveFileSource::PlaylistElementOf(StorageItemViewModelBase* item) const {
    if (item->IsFolder()) return std::nullopt;
    return SnapshotItem(As115(item)->Data());
}

// Collects the media files of the item's folder. Being refused a client is reported to the caller,
// whereas a listing that fails costs only the playlist.
QCoro::Task<std::vector<SnapshotItem>> OneOneFiveFileSource::SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                                              std::shared_ptr<spdlog::logger> logger) {
    // Playback can ask for siblings without a Bind before it, so the factory is fetched here as
    // well.
    if (!_factory) _factory = _kernel.GetRequiredService<OneOneFiveClientFactory>();
    auto factory = _factory;
    // Copied before the first wait; the item is not touched after it and may be gone by then.
    const std::string parent = As115(item)->Data().ParentId.value_or("");
    std::vector<SnapshotItem> playlist;
    try {
        auto get = factory->GetClientAsync();
        if (!co_await std::move(get))
            throw PlayRefused(ResourceToolkit::Text(StringNames::OneOneFiveConnectFailed).toStdString());
        // Only the first page of the folder: the drive's own limit of one listing.
        auto list = [parent](cloud115::OneOneFiveClient& client) {
            auto files = ListPage(client, parent, 0).Items;  // folders first, then natural order
            std::erase_if(files, [](const cloud115::StorageItem& entry) {
                // Keeps entries that are files by category and also have a media name, so a folder
                // called "trip.mp4" is left out.
                return entry.FileCategory.value_or("") != "1" || !AppToolkit::IsMediaFile(entry.FileName.value_or(""));
            });
            return files;
        };
        auto call = factory->CallAsync(list);
        for (auto& file : co_await std::move(call)) playlist.emplace_back(std::move(file));
    } catch (const PlayRefused&) {
        // Passed on, so that the caller learns why playing was refused instead of getting an empty
        // playlist.
        throw;
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception& error) {
        // Other failures are only logged and the playlist is returned as it stands, normally
        // empty. The logger is used unchecked and must not be null.
        logger->error("[115] Failed to load parent folder children: {}", error.what());
    }
    co_return playlist;
}

}  // namespace rz::app
