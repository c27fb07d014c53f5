#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "app/files/StorageItemViewModelBase.h"
#include "fileshare/webdav/WebDavStorageItem.h"

namespace rz::app {

// One file or folder of a WebDAV server on a card. Its item key is the absolute URL Data().FullPath;
// two view models over items with the same FullPath are equal. Its creator decides what activation
// and removal do.
class WebDavStorageItemViewModel : public rz::app::StorageItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(QString fullPath READ FullPathText CONSTANT)
    Q_PROPERTY(rz::kit::Command* updatePropertiesCommand READ UpdatePropertiesCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(WebDavStorageItemViewModel*)>;

    WebDavStorageItemViewModel(webdav::WebDavStorageItem data, kit::Kernel& kernel, ItemFunc activateFunc,
                               ItemFunc deleteFunc = {}, QObject* parent = nullptr);

    const webdav::WebDavStorageItem& Data() const { return _data; }
    QString FullPathText() const { return QString::fromStdString(_data.FullPath); }

    QCoro::Task<> UpdatePropertiesAsync() { return LoadProgressAsync(); }
    kit::Command* UpdatePropertiesCommand();

    friend bool operator==(const WebDavStorageItemViewModel& a, const WebDavStorageItemViewModel& b) {
        return a._data == b._data;
    }

private:
    webdav::WebDavStorageItem _data;
    kit::Command* _updatePropertiesCommand = nullptr;
};

}  // namespace rz::app
