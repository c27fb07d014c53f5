#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/files/FileSource.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

class OneOneFiveClientFactory;

// The 115 drive through the shared client of the open configuration. Places are folder ids (the
// empty id is the drive's root); entries are named by their file ids. A folder is listed in pages of
// 1100 entries, all of them before it shows.
class OneOneFiveFileSource : public IFileSource {
public:
    static constexpr std::int32_t PageSize = 1100;

    OneOneFiveFileSource(kit::Kernel& kernel, ConnectorType type);

    std::optional<FileFailure> Bind(const ConnectorConfig& config) override;
    void Unbind() override { _bound = false; }
    bool IsBound() const override { return _bound; }

    std::string RootFolder() const override { return {}; }
    std::optional<std::vector<PathSegment>> RootSegments() const override;
    std::optional<std::vector<PathSegment>> SegmentsFor(const std::string& path,
                                                        const std::vector<PathSegment>& current) const override;
    QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                               ShowSegmentsFunc showSegments) override;

    std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const override;
    std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const override;
    bool IsEmptyAfterClear(FileList) const override { return true; }

    StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate, ItemFunc remove,
                                         QObject* parent) override;
    void LoadDetails(StorageItemViewModelBase* item) override;

    void FillRequest(MediaSnapshot& request, StorageItemViewModelBase* item) const override;
    std::string PlayNameOf(StorageItemViewModelBase* item) const override { return item->Name(); }
    std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const override;
    QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                            std::shared_ptr<spdlog::logger> logger) override;

private:
    kit::Kernel& _kernel;
    std::shared_ptr<OneOneFiveClientFactory> _factory;
    bool _bound = false;
    // The names of the folders listed so far, for the path bar.
    std::map<std::string, std::string> _folderNames;
};

}  // namespace rz::app
