#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/files/FileSource.h"
#include "core/CancelToken.h"
#include "fileshare/smb2/QueryDirectoryFileInformation.h"
#include "ui-kit/Kernel.h"

namespace rz::smb2 {
class SMB2Client;
class SMB2FileStore;
}  // namespace rz::smb2

namespace rz::app {

// SMB shares through the process's one SMB2Client: the server's shares at the root, then the folders
// of a share, named by SMB paths ("Share", "Share\Folder", ...). The files page holds the tree
// connection of the share it shows.
class SmbFileSource : public IFileSource {
public:
    SmbFileSource(kit::Kernel& kernel, ConnectorType type);
    // Cancels the listing that runs.
    ~SmbFileSource() override;

    // The entries to show, in order: folders first, then by natural name order (stable); "." and ".."
    // and files that are no media files are left out.
    static std::vector<smb2::QueryDirectoryFileInformation> SortEntries(
        std::vector<smb2::QueryDirectoryFileInformation> entries);
    // The SMB paths of the media files in the folder of `smbPath`, through the shared client, in
    // natural order of their names; what a failed status leaves out is missing. Blocking.
    static std::vector<std::string> ListSiblingMediaFiles(kit::Kernel& kernel, const std::string& smbPath);

    // The share whose tree connection the source holds; empty when none.
    const std::string& CurrentShare() const { return _currentShare; }

    std::optional<FileFailure> Bind(const ConnectorConfig& config) override;
    void Unbind() override;
    bool IsBound() const override { return _config.has_value(); }
    QCoro::Task<std::optional<FileFailure>> ConnectAsync() override;

    std::string RootFolder() const override { return {}; }
    std::optional<std::vector<PathSegment>> SegmentsFor(const std::string&,
                                                        const std::vector<PathSegment>&) const override {
        return std::nullopt;
    }
    std::optional<std::vector<PathSegment>> SegmentsAfterError(const std::string& path,
                                                               const std::vector<PathSegment>& current) const override;
    QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                               ShowSegmentsFunc showSegments) override;
    bool RefreshesRequestedPlace() const override { return true; }
    void CancelListing() override { _listing.Cancel(); }

    std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const override;
    std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const override;
    bool RefreshesRecentOnRevisit() const override { return false; }
    bool IsEmptyAfterClear(FileList list) const override { return list == FileList::Recent; }

    StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate, ItemFunc remove,
                                         QObject* parent) override;
    void LoadDetails(StorageItemViewModelBase* item) override;

    std::string PlayNameOf(StorageItemViewModelBase* item) const override { return item->Name(); }
    std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const override;
    QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                            std::shared_ptr<spdlog::logger> logger) override;

private:
    QCoro::Task<FolderListing> ListSharesAsync(IsCurrentFunc isCurrent, ShowSegmentsFunc showSegments,
                                               core::CancelToken token);
    QCoro::Task<FolderListing> ListShareFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                                    ShowSegmentsFunc showSegments, core::CancelToken token);

    kit::Kernel& _kernel;
    std::shared_ptr<smb2::SMB2Client> _client;
    std::optional<SmbConnectorConfig> _config;
    std::string _currentShare;
    std::shared_ptr<smb2::SMB2FileStore> _fileStore;
    core::CancelSource _listing;  // of the listing that runs; each listing takes a new one
};

}  // namespace rz::app
