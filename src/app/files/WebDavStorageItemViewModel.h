#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "fileshare/webdav/WebDavStorageItem.h"
#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One file or folder of a WebDAV server on a card. Its item key is the absolute URL Data().FullPath;
// two view models over items with the same FullPath are equal. Its creator decides what activation
// and removal do.
class WebDavStorageItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(bool isFolder READ IsFolder NOTIFY isFolderChanged)
    Q_PROPERTY(QString name READ NameText NOTIFY nameChanged)
    Q_PROPERTY(QString fullPath READ FullPathText CONSTANT)
    Q_PROPERTY(QString emoji READ Emoji NOTIFY isFolderChanged)
    Q_PROPERTY(double progress READ Progress NOTIFY progressChanged)
    Q_PROPERTY(double safeProgress READ SafeProgress NOTIFY progressChanged)
    Q_PROPERTY(bool isInRecent READ IsInRecent WRITE SetIsInRecent NOTIFY isInRecentChanged)
    Q_PROPERTY(bool isInMediaLibrary READ IsInMediaLibrary WRITE SetIsInMediaLibrary NOTIFY isInMediaLibraryChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* addToMediaLibraryCommand READ AddToMediaLibraryCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteCommand READ DeleteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* updatePropertiesCommand READ UpdatePropertiesCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(WebDavStorageItemViewModel*)>;

    WebDavStorageItemViewModel(webdav::WebDavStorageItem data, kit::Kernel& kernel, ItemFunc activateFunc,
                               ItemFunc deleteFunc = {}, QObject* parent = nullptr);

    const webdav::WebDavStorageItem& Data() const { return _data; }
    bool IsFolder() const { return _isFolder; }
    const std::string& Name() const { return _name; }
    QString NameText() const { return QString::fromStdString(_name); }
    QString FullPathText() const { return QString::fromStdString(_data.FullPath); }
    QString Emoji() const;
    double Progress() const { return _progress; }
    void SetProgress(double v);
    double SafeProgress() const;
    bool IsInRecent() const { return _isInRecent; }
    void SetIsInRecent(bool v) { SetProperty(_isInRecent, v, &WebDavStorageItemViewModel::isInRecentChanged); }
    bool IsInMediaLibrary() const { return _isInMediaLibrary; }
    void SetIsInMediaLibrary(bool v) {
        SetProperty(_isInMediaLibrary, v, &WebDavStorageItemViewModel::isInMediaLibraryChanged);
    }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &WebDavStorageItemViewModel::isSelectedChanged); }

    QCoro::Task<> ActivateAsync();
    QCoro::Task<> DeleteAsync();
    QCoro::Task<> AddToMediaLibraryAsync();
    QCoro::Task<> UpdatePropertiesAsync();

    kit::Command* ActivateCommand();
    kit::Command* AddToMediaLibraryCommand();
    kit::Command* DeleteCommand();
    kit::Command* UpdatePropertiesCommand();

    friend bool operator==(const WebDavStorageItemViewModel& a, const WebDavStorageItemViewModel& b) {
        return a._data == b._data;
    }

signals:
    void isFolderChanged();
    void nameChanged();
    void progressChanged();
    void isInRecentChanged();
    void isInMediaLibraryChanged();
    void isSelectedChanged();

private:
    kit::Command* Lazy(kit::Command*& slot, const char* name, std::function<QCoro::Task<>()> body);

    webdav::WebDavStorageItem _data;
    kit::Kernel& _kernel;
    ItemFunc _activateFunc;
    ItemFunc _deleteFunc;
    bool _isFolder;
    std::string _name;
    double _progress = 0;
    bool _isInRecent = false;
    bool _isInMediaLibrary = false;
    bool _isSelected = false;
    kit::Command* _activateCommand = nullptr;
    kit::Command* _addToMediaLibraryCommand = nullptr;
    kit::Command* _deleteCommand = nullptr;
    kit::Command* _updatePropertiesCommand = nullptr;
};

}  // namespace rz::app
