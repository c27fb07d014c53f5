#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One share, folder or media file of an SMB server on a card, named by its SMB path (the share name,
// then folder names, each after one backslash). Its creator decides what activation and removal do.
class SmbStorageItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(QString name READ NameText NOTIFY nameChanged)
    Q_PROPERTY(bool isFolder READ IsFolder NOTIFY isFolderChanged)
    Q_PROPERTY(QString path READ PathText CONSTANT)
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
    using ItemFunc = std::function<QCoro::Task<>(SmbStorageItemViewModel*)>;

    SmbStorageItemViewModel(std::string path, bool isFolder, kit::Kernel& kernel, ItemFunc activateFunc,
                            ItemFunc deleteFunc = {}, QObject* parent = nullptr);

    // The last component of an SMB path: the text after its last backslash or slash.
    static std::string NameOf(const std::string& path);

    const std::string& Name() const { return _name; }
    QString NameText() const { return QString::fromStdString(_name); }
    bool IsFolder() const { return _isFolder; }
    const std::string& Path() const { return _path; }
    QString PathText() const { return QString::fromStdString(_path); }
    QString Emoji() const;
    double Progress() const { return _progress; }
    void SetProgress(double v);
    double SafeProgress() const;
    bool IsInRecent() const { return _isInRecent; }
    void SetIsInRecent(bool v) { SetProperty(_isInRecent, v, &SmbStorageItemViewModel::isInRecentChanged); }
    bool IsInMediaLibrary() const { return _isInMediaLibrary; }
    void SetIsInMediaLibrary(bool v) {
        SetProperty(_isInMediaLibrary, v, &SmbStorageItemViewModel::isInMediaLibraryChanged);
    }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &SmbStorageItemViewModel::isSelectedChanged); }

    QCoro::Task<> ActivateAsync();
    QCoro::Task<> DeleteAsync();
    QCoro::Task<> UpdatePropertiesAsync();
    QCoro::Task<> AddToMediaLibraryAsync();

    kit::Command* ActivateCommand();
    kit::Command* AddToMediaLibraryCommand();
    kit::Command* DeleteCommand();
    kit::Command* UpdatePropertiesCommand();

signals:
    void nameChanged();
    void isFolderChanged();
    void progressChanged();
    void isInRecentChanged();
    void isInMediaLibraryChanged();
    void isSelectedChanged();

private:
    kit::Command* Lazy(kit::Command*& slot, const char* name, std::function<QCoro::Task<>()> body);

    kit::Kernel& _kernel;
    ItemFunc _activateFunc;
    ItemFunc _deleteFunc;
    std::string _name;
    bool _isFolder;
    std::string _path;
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
