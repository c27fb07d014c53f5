#pragma once

#include <filesystem>
#include <optional>

#include "app/files/FileSource.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// Local folders: the configured folder and everything below it, listed through the file system.
class LocalFileSource : public IFileSource {
public:
    LocalFileSource(kit::Kernel& kernel, ConnectorType type) : IFileSource(type), _kernel(kernel) {}

    // The folder's subfolders and media files (regular files only), folders first, then in natural name
    // order (stable); hidden entries (names starting with ".") are left out. Throws std::filesystem::filesystem_error,
    // and smb2::ListingLimitExceeded for a folder of more entries than a share's listing may hold.
    struct Entry {
        std::filesystem::path Path;
        bool IsFolder = false;
    };
    static std::vector<Entry> ListFolder(const std::filesystem::path& folder);
    // The media files directly in the folder, in natural name order. Throws as ListFolder.
    static std::vector<std::filesystem::path> MediaFilesIn(const std::filesystem::path& folder);

    bool IsLocal() const override { return true; }
    std::optional<FileFailure> Bind(const ConnectorConfig& config) override;
    void Unbind() override { _config.reset(); }
    bool IsBound() const override { return _config.has_value(); }

    std::string RootFolder() const override;
    std::optional<std::vector<PathSegment>> RootSegments() const override;
    std::optional<std::vector<PathSegment>> SegmentsFor(const std::string& path,
                                                        const std::vector<PathSegment>& current) const override;
    QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                               ShowSegmentsFunc showSegments) override;

    std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const override;
    std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const override;
    bool IsEmptyAfterClear(FileList) const override { return false; }

    StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate, ItemFunc remove,
                                         QObject* parent) override;
    void LoadDetails(StorageItemViewModelBase* item) override;
    void LoadThumbnail(StorageItemViewModelBase* item) override;

    std::string PlayNameOf(StorageItemViewModelBase* item) const override;
    std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const override;
    QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                            std::shared_ptr<spdlog::logger> logger) override;

private:
    kit::Kernel& _kernel;
    std::optional<LocalConnectorConfig> _config;
};

}  // namespace rz::app
