#pragma once

#include "app/sources/FilePlayerConnectorViewModel.h"

namespace rz::app {

// The connector of a file of a WebDAV server (its full URL); the request's playlist holds webdav::WebDavStorageItem.
class WebDavPlayerConnectorViewModel : public FilePlayerConnectorViewModel {
    Q_OBJECT
public:
    using FilePlayerConnectorViewModel::FilePlayerConnectorViewModel;

protected:
    QString ViewKind() const override { return QStringLiteral("WebDav"); }
    void ReadCurrent(const MediaSnapshot& snapshot) override;
    Element ReadElement(const SnapshotItem& element) const override;
    void FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const override;
};

}  // namespace rz::app
