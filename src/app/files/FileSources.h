#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/files/FileSource.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

class FilesPageViewModel;
class MediaListPageViewModel;

// A kind of file source and what the files area has of it: its source and its three pages.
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

// The kinds of file source, in the order their pages register: the one place that maps a connector
// kind to its file source.
const std::vector<FileSourceKind>& FileSourceKinds();
// The kind of the connector type; null for a type without file source.
const FileSourceKind* FindFileSourceKind(ConnectorType type);
// The file source of a kind; throws std::invalid_argument for a type without one.
std::unique_ptr<IFileSource> CreateFileSource(ConnectorType type, kit::Kernel& kernel);

// Opens the source's files page at a folder: sets the page view model's RedirectPath and navigates.
void RedirectFilesPage(kit::Kernel& kernel, ConnectorType type, const std::string& folder);

}  // namespace rz::app
