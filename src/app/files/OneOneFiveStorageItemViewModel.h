#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

#include "app/files/StorageItemViewModelBase.h"
#include "clients/cloud115/OneOneFiveRecords.h"

namespace rz::app {

// One file or folder of the 115 drive on a card. Its key is the drive's file id; its play length
// (when the drive knows it) shows as a badge.
class OneOneFiveStorageItemViewModel : public StorageItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(double duration READ Duration CONSTANT)
    Q_PROPERTY(QString durationText READ DurationText CONSTANT)
    Q_PROPERTY(rz::kit::Command* updatePropertiesCommand READ UpdatePropertiesCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(OneOneFiveStorageItemViewModel*)>;

    OneOneFiveStorageItemViewModel(cloud115::StorageItem data, kit::Kernel& kernel, ItemFunc activateFunc,
                                   ItemFunc deleteFunc = {}, QObject* parent = nullptr);

    const cloud115::StorageItem& Data() const { return _data; }
    // Seconds; 0 when the drive gives none (or a negative one).
    double Duration() const { return _data.PlayDuration > 0 ? _data.PlayDuration : 0; }
    // "hh:mm:ss"; empty without a duration.
    QString DurationText() const;

    kit::Command* UpdatePropertiesCommand();

protected:
    std::optional<std::string> SourceJson() const override;

private:
    cloud115::StorageItem _data;
    kit::Command* _updatePropertiesCommand = nullptr;
};

}  // namespace rz::app
