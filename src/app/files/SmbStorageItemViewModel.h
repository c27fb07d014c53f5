#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "app/files/StorageItemViewModelBase.h"

namespace rz::app {

// One share, folder or media file of an SMB server on a card, named by its SMB path (the share name,
// then folder names, each after one backslash). Its creator decides what activation and removal do.
class SmbStorageItemViewModel : public rz::app::StorageItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(QString path READ PathText CONSTANT)
    Q_PROPERTY(rz::kit::Command* updatePropertiesCommand READ UpdatePropertiesCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(SmbStorageItemViewModel*)>;

    SmbStorageItemViewModel(std::string path, bool isFolder, kit::Kernel& kernel, ItemFunc activateFunc,
                            ItemFunc deleteFunc = {}, QObject* parent = nullptr);

    // The last component of an SMB path: the text after its last backslash or slash.
    static std::string NameOf(const std::string& path);

    const std::string& Path() const { return Key(); }
    QString PathText() const { return QString::fromStdString(Key()); }

    QCoro::Task<> UpdatePropertiesAsync() { return LoadProgressAsync(); }
    kit::Command* UpdatePropertiesCommand();

private:
    kit::Command* _updatePropertiesCommand = nullptr;
};

}  // namespace rz::app
