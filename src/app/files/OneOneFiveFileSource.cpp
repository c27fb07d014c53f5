#include "app/files/OneOneFiveFileSource.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "app/files/MediaRecords.h"
#include "app/files/OneOneFiveStorageItemViewModel.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

OneOneFiveStorageItemViewModel* As115(StorageItemViewModelBase* item) {
    return static_cast<OneOneFiveStorageItemViewModel*>(item);
}

// Every entry of a folder, page after page. The folder ends with the first page that brings fewer
// entries than asked for (the answer's count is the folder's total, not the page's).
std::vector<cloud115::StorageItem> ListAll(const std::shared_ptr<cloud115::OneOneFiveClient>& client,
                                           const std::string& folderId) {
    std::vector<cloud115::StorageItem> all;
    for (;;) {
        cloud115::FileListQuery query;
        query.FolderId = folderId;
        query.Limit = OneOneFiveFileSource::PageSize;
        query.Offset = static_cast<std::int32_t>(all.size());
        query.Order = "file_name";
        query.Ascending = false;
        auto page = client->GetFileList(query);
        std::size_t received = 0;
        if (page.Data)
            for (auto& item : *page.Data)
                if (item) {
                    all.push_back(std::move(*item));
                    ++received;
                }
        const bool pastTotal = page.Count > 0 && all.size() >= static_cast<std::size_t>(page.Count);
        if (received < static_cast<std::size_t>(OneOneFiveFileSource::PageSize) || pastTotal) break;
    }
    return all;
}

cloud115::StorageItem ItemOf(const std::optional<std::string>& sourceJson, const std::string& id,
                             const std::string& name, bool isFolder) {
    if (sourceJson && !sourceJson->empty()) {
        try {
            auto item = json::Read<cloud115::StorageItem>(*sourceJson, json::AppContract);
            if (item.FileId == id) return item;
        } catch (const std::exception& error) {
            spdlog::warn("[115] A stored entry does not read: {}", error.what());
        }
    }
    cloud115::StorageItem item;
    item.FileId = id;
    item.FileName = name;
    item.FileCategory = isFolder ? "0" : "1";
    return item;
}

}  // namespace

OneOneFiveFileSource::OneOneFiveFileSource(kit::Kernel& kernel, ConnectorType type)
    : IFileSource(type), _kernel(kernel) {}

std::optional<FileFailure> OneOneFiveFileSource::Bind(const ConnectorConfig&) {
    if (!_factory) _factory = _kernel.GetRequiredService<OneOneFiveClientFactory>();
    _bound = true;
    return std::nullopt;
}

std::optional<std::vector<PathSegment>> OneOneFiveFileSource::RootSegments() const {
    return std::vector<PathSegment>{{std::string(), ResourceToolkit::GetLocalizedString(StringNames::Root)}};
}

std::optional<std::vector<PathSegment>> OneOneFiveFileSource::SegmentsFor(
    const std::string& path, const std::vector<PathSegment>& current) const {
    if (!current.empty() && current.back().Data == path) return std::nullopt;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i].Data == path) return std::vector<PathSegment>(current.begin(), current.begin() + i + 1);
    auto segments = current;
    auto name = _folderNames.find(path);
    segments.push_back({path, name == _folderNames.end() ? path : name->second});
    return segments;
}

QCoro::Task<FolderListing> OneOneFiveFileSource::ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                                 ShowSegmentsFunc) {
    FolderListing listing;
    auto factory = _factory;
    auto get = factory->GetClientAsync();
    auto client = co_await get;
    if (!isCurrent()) co_return listing;
    if (!client) {
        listing.Failure = FileFailure{FileFailureKind::LoginRefused};
        listing.IsConnectFailure = true;
        listing.Detail = "No 115 client: the token could not be refreshed.";
        co_return listing;
    }
    auto list = [client, path] { return ListAll(client, path); };
    auto items = co_await kit::background(list);
    if (!isCurrent()) co_return listing;
    // Folders first, then by name as people count.
    std::stable_sort(items.begin(), items.end(), [](const cloud115::StorageItem& a, const cloud115::StorageItem& b) {
        if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
        return core::NaturalCompare(a.FileName.value_or(""), b.FileName.value_or("")) < 0;
    });
    listing.Entries.reserve(items.size());
    for (auto& item : items) {
        if (item.IsFolder()) _folderNames[item.FileId.value_or("")] = item.FileName.value_or("");
        FileEntry entry{item.FileId.value_or(""), item.IsFolder()};
        entry.Data = std::move(item);
        listing.Entries.push_back(std::move(entry));
    }
    co_return listing;
}

std::vector<FileEntry> OneOneFiveFileSource::ListLibrary(std::vector<data::MediaMaterial> records) const {
    SortMaterials(records, [](const data::MediaMaterial& r) { return r.IsDirectory.value_or(false); });
    std::vector<FileEntry> entries;
    for (auto& record : MaterialsWithMediaId(std::move(records))) {
        auto item = ItemOf(record.SourceJson, *record.MediaId, record.FileName.value_or(""), record.IsDirectory.value_or(false));
        FileEntry entry{*record.MediaId, item.IsFolder()};
        entry.Data = std::move(item);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FileEntry> OneOneFiveFileSource::ListRecent(std::vector<data::MediaHistory> records) const {
    std::vector<FileEntry> entries;
    for (auto& record : ListRecentRecords(std::move(records))) {
        auto item = ItemOf(record.SourceJson, *record.Link, record.Name.value_or(""), false);
        FileEntry entry{*record.Link, false};
        entry.Data = std::move(item);
        entries.push_back(std::move(entry));
    }
    return entries;
}

StorageItemViewModelBase* OneOneFiveFileSource::CreateItem(const FileEntry& entry, FileList, ItemFunc activate,
                                                           ItemFunc remove, QObject* parent) {
    auto typed = [](ItemFunc func) -> OneOneFiveStorageItemViewModel::ItemFunc {
        if (!func) return {};
        return [func = std::move(func)](OneOneFiveStorageItemViewModel* item) { return func(item); };
    };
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

QCoro::Task<std::vector<SnapshotItem>> OneOneFiveFileSource::SiblingPlaylistAsync(StorageItemViewModelBase*,
                                                                              std::shared_ptr<spdlog::logger>) {
    // A recently played file plays alone: its history keeps no folder.
    co_return std::vector<SnapshotItem>{};
}

}  // namespace rz::app
