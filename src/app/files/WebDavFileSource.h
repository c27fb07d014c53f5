/*
 * Declares a file source with which pages list, open and play what lies on a WebDAV server. Bind
 * comes first; a path should then pass CheckFolder before SegmentsFor or ListFolderAsync cuts the
 * root URL from it. Entries from the server, the library and the history all become items through
 * CreateItem, and the methods that need WebDAV data accept only such items.
 */
#pragma once

#include <memory>
#include <optional>

#include "app/files/FileSource.h"
#include "app/common/models/WebDavConfig.h"
#include "ui-kit/Kernel.h"

namespace rz::webdav {
class WebDavService;
}

namespace rz::app {

// A WebDAV server through the process's one WebDavService, bound to the configuration's base folder
// (the root URL); entries are named by their absolute URLs.
class WebDavFileSource : public IFileSource {
public:
    WebDavFileSource(kit::Kernel& kernel, ConnectorType type);
    ~WebDavFileSource() override;

    // The root URL of the bound configuration (no trailing "/"); empty when unbound.
    const std::string& RootUrl() const { return _rootUrl; }

    // nullopt means success; after a returned failure the source is unbound.
    std::optional<FileFailure> Bind(const ConnectorConfig& config) override;
    void Unbind() override;
    bool IsBound() const override { return _config.has_value(); }

    std::string RootFolder() const override { return _rootUrl; }
    std::optional<std::vector<PathSegment>> RootSegments() const override;
    void CheckFolder(const std::string& path) const override;
    // nullopt means that `current` can stay as it is.
    std::optional<std::vector<PathSegment>> SegmentsFor(const std::string& path,
                                                        const std::vector<PathSegment>& current) const override;
    // The path bar follows from the URL alone, so showSegments is not called.
    QCoro::Task<FolderListing> ListFolderAsync(std::string path, IsCurrentFunc isCurrent,
                                               ShowSegmentsFunc showSegments) override;

    std::vector<FileEntry> ListLibrary(std::vector<data::MediaMaterial> records) const override;
    std::vector<FileEntry> ListRecent(std::vector<data::MediaHistory> records) const override;
    bool IsEmptyAfterClear(FileList) const override { return true; }

    StorageItemViewModelBase* CreateItem(const FileEntry& entry, FileList list, ItemFunc activate, ItemFunc remove,
                                         QObject* parent) override;
    void LoadDetails(StorageItemViewModelBase* item) override;

    std::string PlayNameOf(StorageItemViewModelBase* item) const override { return item->Name(); }
    std::optional<SnapshotItem> PlaylistElementOf(StorageItemViewModelBase* item) const override;
    QCoro::Task<std::vector<SnapshotItem>> SiblingPlaylistAsync(StorageItemViewModelBase* item,
                                                            std::shared_ptr<spdlog::logger> logger) override;

private:
    kit::Kernel& _kernel;
    // Shared, so a background listing can hold the service on its own.
    std::shared_ptr<webdav::WebDavService> _service;
    // Set and cleared together with _rootUrl.
    std::optional<WebDavConfig> _config;
    std::string _rootUrl;
};

}  // namespace rz::app
