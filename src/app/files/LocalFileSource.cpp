/*
 * Serves a local folder tree to the files pages: it lists folders, works out the segment trail for
 * a path and turns entries into items and playlists. Bind stores the configuration that the
 * segment methods read, while the listings take their path as an argument and never look at it.
 * Folder reads pass through ForEachEntry, which bounds them, and the two coroutines hand them to
 * kit::background and build their results from the vector that comes back. Methods that take an
 * item as a base pointer rely on it being the type that CreateItem makes.
 */
#include "app/files/LocalFileSource.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/MediaRecords.h"
#include "app/common/AppToolkit.h"
#include "core/Text.h"
#include "fileshare/smb2/ListingBounds.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

// "/media/" becomes "/media", and "/" becomes the empty string, which makes SegmentsFor count
// every absolute path as below the root.
std::string TrimTrailingSeparators(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

// The final component of a folder path; empty for a path that ends in a separator.
std::string FinalComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Adds no second slash after a base that ends in one, so "/" and "media" give "/media" and not
// "//media".
std::string JoinPath(const std::string& base, const std::string& part) {
    if (base.empty() || base.back() == '/') return base + part;
    return base + "/" + part;
}

PathSegment SegmentOf(const std::string& data) { return {data, FinalComponent(data)}; }

// The cast is unchecked: the item must be a LocalStorageItemViewModel, as CreateItem makes.
LocalStorageItemViewModel* AsLocal(StorageItemViewModelBase* item) { return static_cast<LocalStorageItemViewModel*>(item); }

// Hands each entry of the folder to `each`, hidden and skipped ones counted too, and stops past the
// bound of a share's listing: a folder on a mounted share (or a file system of a program) can list
// entries without end, which would hold a pool thread and grow the list until memory runs out.
template <class Each>
void ForEachEntry(const std::filesystem::path& folder, Each&& each) {
    using Bound = smb2::DirectoryListingGatherer;
    std::size_t read = 0;
    // The throwing form of the iterator is used, so a missing or unreadable folder ends in a
    // filesystem_error and not in an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Counted before the test, so a folder of exactly MaxEntries entries is listed in full and
        // the next entry throws; what the caller has gathered by then is lost with the exception.
        if (++read > Bound::MaxEntries)
            throw smb2::ListingLimitExceeded(smb2::ListingLimitExceeded::Kind::DirectoryEntries, Bound::MaxEntries,
                                             "The folder " + folder.string() + " holds more than " +
                                                 std::to_string(Bound::MaxEntries) + " entries; the listing was stopped.");
        each(entry);
    }
}

}  // namespace

std::vector<LocalFileSource::Entry> LocalFileSource::ListFolder(const std::filesystem::path& folder) {
    std::vector<Entry> entries;
    ForEachEntry(folder, [&](const std::filesystem::directory_entry& child) {
        auto name = child.path().filename().string();
        // The return leaves only the lambda: the entry is dropped, but it has already counted
        // towards the bound.
        if (name.empty() || name.front() == '.') return;
        // With the error_code overloads, an entry whose status can't be read, such as a broken
        // link, answers false to both questions and is left out, where the throwing forms could
        // end the whole listing. Links are followed, so a link to a folder counts as a folder.
        std::error_code error;
        bool isFolder = child.is_directory(error);
        // Pipes, sockets and devices are no media, whatever their names: reading one would block.
        if (!isFolder && (!AppToolkit::IsMediaFile(name) || !child.is_regular_file(error))) return;
        entries.push_back({child.path(), isFolder});
    });
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.IsFolder != b.IsFolder) return a.IsFolder;
        return core::NaturalCompare(a.Path.filename().string(), b.Path.filename().string()) < 0;
    });
    return entries;
}

std::vector<std::filesystem::path> LocalFileSource::MediaFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    ForEachEntry(folder, [&](const std::filesystem::directory_entry& entry) {
        std::error_code error;
        if (!entry.is_regular_file(error)) return;
        if (AppToolkit::IsMediaFile(entry.path().filename().string())) files.push_back(entry.path());
    });
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return core::NaturalCompare(a.filename().string(), b.filename().string()) < 0;
    });
    return files;
}

// Replaces any earlier configuration and reports no failure of its own. The folder isn't checked
// here: an empty one shows up in RootSegments, a missing one when it is listed.
std::optional<FileFailure> LocalFileSource::Bind(const ConnectorConfig& config) {
    _config = connectors::ReadConfigDetail<LocalConnectorConfig>(config);
    return std::nullopt;
}

std::string LocalFileSource::RootFolder() const { return _config ? _config->Path.value_or("") : std::string(); }

// The root is one segment however deep it lies: "/mnt/media" gives a single segment named "media".
// An unbound source and a configuration without a path both end in the exception, as RootFolder
// gives an empty string for either.
std::optional<std::vector<PathSegment>> LocalFileSource::RootSegments() const {
    std::string root = RootFolder();
    if (root.empty()) throw std::runtime_error("The local configuration has no folder.");
    return std::vector<PathSegment>{SegmentOf(root)};
}

// Gives the whole new trail, or nothing when the caller should keep the one it has: no
// configuration is bound, or the last segment is already the path.
std::optional<std::vector<PathSegment>> LocalFileSource::SegmentsFor(const std::string& path,
                                                                     const std::vector<PathSegment>& current) const {
    if (!_config) return std::nullopt;
    const std::string stored = _config->Path.value_or("");
    const std::string root = TrimTrailingSeparators(stored);
    if (!current.empty() && !current.back().Data.empty() && current.back().Data == path) return std::nullopt;
    // Going back up cuts the trail: with /m, /m/a, /m/a/b shown, the path /m/a keeps the first
    // two.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i].Data == path) return std::vector<PathSegment>(current.begin(), current.begin() + i + 1);

    std::vector<PathSegment> segments = current;
    if (segments.empty()) segments.push_back(SegmentOf(stored));
    // The character after the root must be a slash, or "/media2" would pass as a folder below
    // "/media". The size test comes first and keeps that index in range.
    bool underRoot = path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
    std::vector<std::string> levels;
    if (underRoot) {
        std::string level = stored;
        for (const auto& part : core::Split(path.substr(root.size()), '/')) {
            // The rest starts with a slash, so the first part is empty; doubled slashes give empty
            // parts too.
            if (part.empty()) continue;
            level = JoinPath(level, part);
            levels.push_back(level);
        }
    } else {
        // A folder outside the root (a saved folder of an earlier root): the root, then the folder.
        levels.push_back(path);
    }
    // Segment 0 is the root, so segment i is compared with level i - 1. With /m, /m/a, /m/a/b
    // shown and the path /m/a/c, /m/a matches, the loop stops at index 2, the trail is cut to two
    // segments and /m/a/c is appended.
    std::size_t index = 1;
    for (; index - 1 < levels.size() && index < segments.size(); ++index)
        if (segments[index].Data != levels[index - 1]) break;
    segments.resize(std::min(index, segments.size()));
    for (; index - 1 < levels.size(); ++index) segments.push_back(SegmentOf(levels[index - 1]));
    return segments;
}

// The path is taken by value and copied into the callable, so neither depends on the caller's
// string while the coroutine is suspended.
QCoro::Task<FolderListing> LocalFileSource::ListFolderAsync(std::string path, IsCurrentFunc, ShowSegmentsFunc) {
    auto list = [folder = std::filesystem::path(path)] { return ListFolder(folder); };
    auto entries = co_await kit::background(list);
    FolderListing listing;
    listing.Entries.reserve(entries.size());
    for (auto& entry : entries) listing.Entries.push_back({entry.Path.string(), entry.IsFolder});
    co_return listing;
}

std::vector<FileEntry> LocalFileSource::ListLibrary(std::vector<data::MediaMaterial> records) const {
    std::vector<FileEntry> entries;
    for (auto& entry : ListLocalMaterials(std::move(records)))
        entries.push_back({*entry.Record.MediaId, entry.IsDirectory, entry.CanOpen});
    return entries;
}

std::vector<FileEntry> LocalFileSource::ListRecent(std::vector<data::MediaHistory> records) const {
    std::vector<FileEntry> entries;
    for (auto& entry : ListLocalRecent(std::move(records))) entries.push_back({entry.Path, false, entry.CanOpen});
    return entries;
}

StorageItemViewModelBase* LocalFileSource::CreateItem(const FileEntry& entry, FileList, ItemFunc activate,
                                                      ItemFunc remove, QObject* parent) {
    auto typed = [](ItemFunc func) -> LocalStorageItemViewModel::ItemFunc {
        // An empty function stays empty; wrapped, it would look set and throw
        // std::bad_function_call once called.
        if (!func) return {};
        return [func = std::move(func)](LocalStorageItemViewModel* item) { return func(item); };
    };
    return new LocalStorageItemViewModel(entry.Key, entry.IsFolder, _kernel, typed(std::move(activate)),
                                         typed(std::move(remove)), parent);
}

void LocalFileSource::LoadDetails(StorageItemViewModelBase* item) {
    AsLocal(item)->TryLoadVideoPropertiesCommand()->execute();
}

void LocalFileSource::LoadThumbnail(StorageItemViewModelBase* item) {
    AsLocal(item)->TryLoadThumbnailCommand()->execute();
}

// Only the last extension goes: "show.part1.mkv" plays as "show.part1".
std::string LocalFileSource::PlayNameOf(StorageItemViewModelBase* item) const {
    return std::filesystem::path(item->Key()).stem().string();
}

std::optional<SnapshotItem> LocalFileSource::PlaylistElementOf(StorageItemViewModelBase* item) const {
    if (auto file = AsLocal(item)->File()) return SnapshotItem(*file);
    return std::nullopt;
}

QCoro::Task<std::vector<SnapshotItem>> LocalFileSource::SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                                         std::shared_ptr<spdlog::logger> logger) {
    std::vector<SnapshotItem> playlist;
    try {
        // The key is copied before the coroutine suspends, so the item isn't touched after that.
        // The item's own file is part of the result if it is still a media file in that folder.
        auto list = [path = item->Key()] { return MediaFilesIn(std::filesystem::path(path).parent_path()); };
        auto files = co_await kit::background(list);
        for (auto& file : files) playlist.emplace_back(std::move(file));
    } catch (const std::exception& error) {
        // A failed listing is logged and gives an empty playlist, since files are added only after
        // the listing has succeeded.
        logger->error("Failed to load parent folder children: {}", error.what());
    }
    co_return playlist;
}

}  // namespace rz::app
