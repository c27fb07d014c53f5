#pragma once

#include "app/sources/FilePlayerConnectorViewModel.h"

namespace rz::app {

// The connector of a file of the 115 drive: the request's Data is its StorageItem and the playlist
// holds the StorageItems of its folder. The subtitle is the file's size, the cover its thumbnail.
class OneOneFivePlayerConnectorViewModel : public FilePlayerConnectorViewModel {
    Q_OBJECT
    Q_PROPERTY(QString cover READ cover NOTIFY coverChanged)
public:
    using FilePlayerConnectorViewModel::FilePlayerConnectorViewModel;

    QString cover() const { return _cover; }

signals:
    void coverChanged();

protected:
    QString ViewKind() const override { return QStringLiteral("OneOneFive"); }
    void ReadCurrent(const MediaSnapshot& snapshot) override;
    Element ReadElement(const SnapshotItem& element) const override;
    void FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const override;
    QCoro::Task<QVariant> LoadCoverAsync() override;

private:
    QString _cover;
};

}  // namespace rz::app
