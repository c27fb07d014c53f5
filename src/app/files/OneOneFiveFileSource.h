#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/files/FileSource.h"
#include "ui-kit/Kernel.h"

namespace rz::cloud115 {
class OneOneFiveClient;
}

namespace rz::app {

class OneOneFiveClientFactory;

// The 115 drive through the shared client of the open configuration. Places are folder ids (the
// empty id is the drive's root); entries are named by their file ids. A folder is listed in pages of
// 1100 entries, the next one as the page asks for more. A folder reached from elsewhere than the
// path bar or the folder shown (the media library) gets its path bar from the drive's record of it.
class OneOneFiveFileSource : public IFileSource {
public:
    static constexpr std::int32_t PageSize = 1100;

    OneOneFiveFileSource(kit::Kernel& kernel, ConnectorType type);

    std::optional<FileFailure> Bind(const ConnectorConfig& config) override;
    void Unbind() override;
    bool IsBound() const override { return _bound; }

    std::string RootFolder() const override { return {}; }
    std::optional<std::vector<PathSegment>> RootSegments() const override;
    std::optional<std::vector<PathSegment>> SegmentsFor(const std::string& path,
                                                        const std::vector<PathSegment>& current) const override;
    QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                               ShowSegmentsFunc showSegments) override;
    QCoro::Task<FolderListing> ListMoreAsync(std::string path, std::size_t offset, IsCurrentFunc isCurrent) override;

    std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const override;
    std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const override;
    bool IsEmptyAfterClear(FileList) const override { return true; }

    StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate, ItemFunc remove,
                                         QObject* parent) override;
    void LoadDetails(StorageItemViewModelBase* item) override;

    void FillRequest(MediaSnapshot& request, StorageItemViewModelBase* item) const override;
    std::string PlayNameOf(StorageItemViewModelBase* item) const override { return item->Name(); }
    std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const override;
    bool LibraryPlaysFolder() const override { return true; }
    QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                            std::shared_ptr<spdlog::logger> logger) override;

private:
    kit::Kernel& _kernel;
    std::shared_ptr<OneOneFiveClientFactory> _factory;
    // One page of the folder from `offset` as entries; records the names of its folders.
    QCoro::Task<FolderListing> ListPageAsync(std::string path, std::size_t offset, IsCurrentFunc isCurrent);

    bool _bound = false;
    // The folders of the folder shown, by id: their names for the path bar.
    std::map<std::string, std::string> _children;
    // The folder SegmentsFor saw last is not reachable from the path bar: its path comes from the drive.
    mutable bool _needsPath = false;
};

}  // namespace rz::app
