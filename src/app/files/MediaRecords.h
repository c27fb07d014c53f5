#pragma once

// What the media-library and recently-played pages make of the data store's records: their order
// and which of them are listed. Pure functions, except the Local ones, which look at the file system
// (call those off the UI thread).

#include <algorithm>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "data-center/Records.h"

namespace rz::app {

// The last segment of a path or URL (after its last '\' or '/').
std::string_view LastSegmentOf(std::string_view path);

// True when the last segment of the path has no extension: no '.', or nothing after the last '.'.
bool HasNoExtension(std::string_view path);

// Compares two display names in the user's collation order, ignoring case (<0, 0, >0).
int CompareDisplayNames(std::string_view a, std::string_view b);

// Orders media-library records, stably: those whose folder key is true first, then by FileName in the
// user's collation order, a record without FileName first.
template <class IsFolder>
void SortMaterials(std::vector<data::MediaMaterial>& records, IsFolder isFolder);

// The records with a MediaId, in their order.
std::vector<data::MediaMaterial> MaterialsWithMediaId(std::vector<data::MediaMaterial> records);

// A media-library entry of a local configuration, as the file system shows it now.
struct LocalMaterialEntry {
    data::MediaMaterial Record;
    bool IsDirectory = false;
    bool CanOpen = false;  // the file can be read, the folder listed
};

// The local media library as listed: entries whose MediaId names an existing file or folder, folders
// first, then by name; each path once (the first stays). Touches the file system.
std::vector<LocalMaterialEntry> ListLocalMaterials(std::vector<data::MediaMaterial> records);

// Newest first by LastUpdateTime; records with equal times keep their order.
void SortNewestFirst(std::vector<data::MediaHistory>& records);

// The history as the SMB and WebDAV pages list it: newest first, with a Link, each Id once.
std::vector<data::MediaHistory> ListRecentRecords(std::vector<data::MediaHistory> records);

// A recently played local file, as the file system shows it now.
struct LocalRecentEntry {
    std::string Path;
    bool CanOpen = false;
};

// The local history as listed: newest first, Links that name an existing file (not a folder), each
// path once (exact comparison, the newest stays). Touches the file system.
std::vector<LocalRecentEntry> ListLocalRecent(std::vector<data::MediaHistory> records);

// Whether the file can be opened for reading, or the folder listed.
bool CanOpenLocal(const std::string& path, bool isDirectory);

// ---- implementation

template <class IsFolder>
void SortMaterials(std::vector<data::MediaMaterial>& records, IsFolder isFolder) {
    std::vector<std::pair<bool, data::MediaMaterial*>> keyed;
    keyed.reserve(records.size());
    for (auto& record : records) keyed.emplace_back(static_cast<bool>(isFolder(record)), &record);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first;
        const auto& x = a.second->FileName;
        const auto& y = b.second->FileName;
        if (!x || !y) return !x && y;
        return CompareDisplayNames(*x, *y) < 0;
    });
    std::vector<data::MediaMaterial> ordered;
    ordered.reserve(records.size());
    for (auto& [folder, record] : keyed) ordered.push_back(std::move(*record));
    records = std::move(ordered);
}

}  // namespace rz::app
