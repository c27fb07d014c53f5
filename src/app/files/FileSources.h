#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/SourceKind.h"
#include "app/files/FileSource.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

class FilesPageViewModel;
class MediaListPageViewModel;

// What the files area has of a kind of file source (SourceKind::Files): its source and its three pages.
struct FileSourceKind {
    ConnectorType Type;
    // Starts the page keys ("<Name>FilesPage", "<Name>MediaPage", "<Name>RecentPage") and the QML
    // names of their view models (the page key and "ViewModel").
    QString Name;
    std::function<std::unique_ptr<IFileSource>(kit::Kernel&)> CreateSource;
    // The page view models as container singletons.
    std::function<void(kit::KernelBuilder&)> AddFilesPage;
    std::function<void(kit::KernelBuilder&)> AddMediaRecentPages;
    std::function<std::shared_ptr<FilesPageViewModel>(kit::Kernel&)> FilesPage;
    std::function<std::shared_ptr<MediaListPageViewModel>(kit::Kernel&)> MediaPage;
    std::function<std::shared_ptr<MediaListPageViewModel>(kit::Kernel&)> RecentPage;
};

// The files area's parts of a kind of file source: its source, its pages and the main window's menu
// of them (recently played, files, media library).
void AddLocalFiles(SourceKind& kind);
void AddSmbFiles(SourceKind& kind);
void AddWebDavFiles(SourceKind& kind);
void AddOneOneFiveFiles(SourceKind& kind);

// The registered kinds with file sources, in the order of their types.
std::vector<std::shared_ptr<const FileSourceKind>> FileSourceKinds();
// The kind of the connector type; null for a type without file source.
const FileSourceKind* FindFileSourceKind(ConnectorType type);
// The file source of a kind; throws std::invalid_argument for a type without one.
std::unique_ptr<IFileSource> CreateFileSource(ConnectorType type, kit::Kernel& kernel);

// Opens the source's files page at a folder: sets the page view model's RedirectPath and navigates.
void RedirectFilesPage(kit::Kernel& kernel, ConnectorType type, const std::string& folder);

}  // namespace rz::app
