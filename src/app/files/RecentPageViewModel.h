#pragma once

#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/MediaListPageViewModel.h"
#include "app/files/SmbStorageItemViewModel.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

// The files played under a configuration, newest first; the local one lists only files that still
// exist and has the grid/list switch. A visit reloads the list, except for SMB, whose list stays
// until the refresh button reloads it.
class RecentPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    RecentPageViewModel(kit::Kernel& kernel, ConnectorType sourceType, std::string className);

    // Plays the file with the media files of its folder as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    bool RefreshOnRevisit() const override { return Source().RefreshesRecentOnRevisit(); }
};

// The recently-played lists of the sources, by the names the container and the tests know.
class LocalRecentPageViewModel : public RecentPageViewModel {
public:
    explicit LocalRecentPageViewModel(kit::Kernel& kernel)
        : RecentPageViewModel(kernel, ConnectorType::Local, "LocalRecentPageViewModel") {}
};

class SmbRecentPageViewModel : public RecentPageViewModel {
public:
    explicit SmbRecentPageViewModel(kit::Kernel& kernel)
        : RecentPageViewModel(kernel, ConnectorType::Smb, "SmbRecentPageViewModel") {}
};

class WebDavRecentPageViewModel : public RecentPageViewModel {
public:
    explicit WebDavRecentPageViewModel(kit::Kernel& kernel)
        : RecentPageViewModel(kernel, ConnectorType::WebDav, "WebDavRecentPageViewModel") {}
};

class OneOneFiveRecentPageViewModel : public RecentPageViewModel {
public:
    explicit OneOneFiveRecentPageViewModel(kit::Kernel& kernel)
        : RecentPageViewModel(kernel, ConnectorType::OneOneFive, "OneOneFiveRecentPageViewModel") {}
};

}  // namespace rz::app
