#pragma once

#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/MediaListPageViewModel.h"
#include "app/files/SmbStorageItemViewModel.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

// The media library of a configuration: its saved files and folders, folders first, then by name.
// The local one lists only what still exists and has the grid/list switch; the SMB one signs the
// shared client in first and shows the connection-failed state until the configuration changes; the
// WebDAV one binds the shared service to the configuration.
class MediaLibraryPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    MediaLibraryPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, std::string className);

    // A folder opens on the source's files page; a file plays with the library's files as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;
};

// The media libraries of the sources, by the names the container and the tests know; made by
// the kind's registration with the kind's type and the page's log name.
class LocalMediaPageViewModel : public MediaLibraryPageViewModel {
public:
    using MediaLibraryPageViewModel::MediaLibraryPageViewModel;
};

class SmbMediaPageViewModel : public MediaLibraryPageViewModel {
public:
    using MediaLibraryPageViewModel::MediaLibraryPageViewModel;
};

class WebDavMediaPageViewModel : public MediaLibraryPageViewModel {
public:
    using MediaLibraryPageViewModel::MediaLibraryPageViewModel;
};

class OneOneFiveMediaPageViewModel : public MediaLibraryPageViewModel {
public:
    using MediaLibraryPageViewModel::MediaLibraryPageViewModel;
};

}  // namespace rz::app
