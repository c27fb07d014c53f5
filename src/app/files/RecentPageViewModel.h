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

// The recently-played lists of the sources, by the names the container and the tests know; made by
// the kind's registration with the kind's type and the page's log name.
class LocalRecentPageViewModel : public RecentPageViewModel {
public:
    using RecentPageViewModel::RecentPageViewModel;
};

class SmbRecentPageViewModel : public RecentPageViewModel {
public:
    using RecentPageViewModel::RecentPageViewModel;
};

class WebDavRecentPageViewModel : public RecentPageViewModel {
public:
    using RecentPageViewModel::RecentPageViewModel;
};

class OneOneFiveRecentPageViewModel : public RecentPageViewModel {
public:
    using RecentPageViewModel::RecentPageViewModel;
};

}  // namespace rz::app
