#pragma once

#include "app/sources/FilePlayerConnectorViewModel.h"

namespace rz::app {

// The connector of a file of an SMB share ("share\folder\file"); the request's playlist holds such paths.
class SmbPlayerConnectorViewModel : public FilePlayerConnectorViewModel {
    Q_OBJECT
public:
    using FilePlayerConnectorViewModel::FilePlayerConnectorViewModel;

protected:
    QString ViewKind() const override { return QStringLiteral("Smb"); }
    void ReadCurrent(const MediaSnapshot& snapshot) override;
    Element ReadElement(const SnapshotItem& element) const override;
    void FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const override;
};

}  // namespace rz::app
