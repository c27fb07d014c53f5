/*
 * Filters, orders and deduplicates stored library and history records before they are listed; the
 * local variants also probe the disk. Sorting comes before the dropping of duplicates, so the
 * record that survives is the first in display order, which for histories is the newest. Problems
 * with a path are turned into a skipped or unopenable entry through error codes.
 */
#include "app/files/MediaRecords.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

namespace rz::app {

std::string_view LastSegmentOf(std::string_view path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool HasNoExtension(std::string_view path) {
    // Only the last segment counts, so the dot in "v1.2/readme" is not taken for an extension.
    // "name." has none either, while ".nomedia" has one, as text follows its dot.
    auto name = LastSegmentOf(path);
    auto dot = name.rfind('.');
    return dot == std::string_view::npos || dot + 1 == name.size();
}

int CompareDisplayNames(std::string_view a, std::string_view b) {
    // One collator per thread: the lists are sorted on worker threads.
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                            QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
}

std::vector<data::MediaMaterial> MaterialsWithMediaId(std::vector<data::MediaMaterial> records) {
    std::erase_if(records, [](const data::MediaMaterial& r) { return !r.MediaId || r.MediaId->empty(); });
    return records;
}

// Tries a real open, because a path can exist and still be closed to this user. A folder is tested
// by starting to iterate it.
bool CanOpenLocal(const std::string& path, bool isDirectory) {
    std::error_code error;
    if (isDirectory) {
        std::filesystem::directory_iterator it(path, error);
        return !error;
    }
    // Only a regular file: opening a pipe would wait for a writer.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

std::vector<LocalMaterialEntry> ListLocalMaterials(std::vector<data::MediaMaterial> records) {
    struct Probe {
        bool Exists = false;
        bool IsDirectory = false;
    };
    // Each path is probed once, before the sort. The comparison then reads the remembered kind, so
    // it causes no disk access and a path that changes meanwhile cannot make the order
    // inconsistent.
    std::vector<std::pair<data::MediaMaterial, Probe>> probed;
    for (auto& record : records) {
        Probe probe;
        if (record.MediaId && !record.MediaId->empty()) {
            std::error_code error;
            // The status follows symbolic links, so a link whose target is gone counts as missing.
            auto status = std::filesystem::status(*record.MediaId, error);
            probe.Exists = !error && std::filesystem::exists(status);
            probe.IsDirectory = probe.Exists && std::filesystem::is_directory(status);
        }
        probed.emplace_back(std::move(record), probe);
    }
    std::erase_if(probed, [](const auto& p) { return !p.second.Exists; });
    std::vector<data::MediaMaterial> kept;
    std::unordered_map<std::string, bool> folders;
    for (auto& [record, probe] : probed) {
        // The path is read here before the next line moves the record away.
        folders[*record.MediaId] = probe.IsDirectory;
        kept.push_back(std::move(record));
    }
    SortMaterials(kept, [&](const data::MediaMaterial& r) { return folders[*r.MediaId]; });
    std::vector<LocalMaterialEntry> result;
    std::unordered_set<std::string> seen;
    for (auto& record : kept) {
        if (!seen.insert(*record.MediaId).second) continue;
        LocalMaterialEntry entry;
        entry.IsDirectory = folders[*record.MediaId];
        entry.CanOpen = CanOpenLocal(*record.MediaId, entry.IsDirectory);
        // Moved last, since the lines above still read the path from the record.
        entry.Record = std::move(record);
        result.push_back(std::move(entry));
    }
    return result;
}

void SortNewestFirst(std::vector<data::MediaHistory>& records) {
    // The stable sort keeps records with equal times in the order they came in.
    std::stable_sort(records.begin(), records.end(), [](const data::MediaHistory& a, const data::MediaHistory& b) {
        return a.LastUpdateTime > b.LastUpdateTime;
    });
}

std::vector<data::MediaHistory> ListRecentRecords(std::vector<data::MediaHistory> records) {
    SortNewestFirst(records);
    std::vector<data::MediaHistory> result;
    std::unordered_set<std::string> seen;
    for (auto& record : records) {
        if (!record.Link || record.Link->empty()) continue;
        // A record without an Id counts as having an empty one, so only the newest of those stays.
        if (!seen.insert(record.Id.value_or("")).second) continue;
        result.push_back(std::move(record));
    }
    return result;
}

std::vector<LocalRecentEntry> ListLocalRecent(std::vector<data::MediaHistory> records) {
    SortNewestFirst(records);
    std::vector<LocalRecentEntry> result;
    std::unordered_set<std::string> seen;
    for (const auto& record : records) {
        if (!record.Link || record.Link->empty()) continue;
        const std::string& path = *record.Link;
        std::error_code error;
        auto status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) continue;
        // Duplicates are judged by path here, not by Id: two histories of one file give a single
        // entry, placed by the newer one. A file that exists but cannot be opened stays in the
        // result with the flag false.
        if (!seen.insert(path).second) continue;
        result.push_back({path, CanOpenLocal(path, false)});
    }
    return result;
}

}  // namespace rz::app
