#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// What every file or folder on a card has, whatever its source: name, kind, watched progress, the
// marks the pages set, and activation and removal as its creator decides. Its key (the full path
// or URL) names it in the history and media-library tables.
class StorageItemViewModelBase : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isFolder READ IsFolder NOTIFY isFolderChanged)
    Q_PROPERTY(QString name READ NameText NOTIFY nameChanged)
    Q_PROPERTY(QString emoji READ Emoji NOTIFY isFolderChanged)
    Q_PROPERTY(double progress READ Progress NOTIFY progressChanged)
    Q_PROPERTY(double safeProgress READ SafeProgress NOTIFY progressChanged)
    Q_PROPERTY(bool isInRecent READ IsInRecent WRITE SetIsInRecent NOTIFY isInRecentChanged)
    Q_PROPERTY(bool isInMediaLibrary READ IsInMediaLibrary WRITE SetIsInMediaLibrary NOTIFY isInMediaLibraryChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteCommand READ DeleteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* addToMediaLibraryCommand READ AddToMediaLibraryCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(StorageItemViewModelBase*)>;

    // The full path or URL that names the item in the history and media-library tables.
    const std::string& Key() const { return _key; }
    const std::string& Name() const { return _name; }
    QString NameText() const { return QString::fromStdString(_name); }
    bool IsFolder() const { return _isFolder; }
    QString Emoji() const;
    double Progress() const { return _progress; }
    void SetProgress(double v);
    double SafeProgress() const;
    bool IsInRecent() const { return _isInRecent; }
    void SetIsInRecent(bool v) { SetProperty(_isInRecent, v, &StorageItemViewModelBase::isInRecentChanged); }
    bool IsInMediaLibrary() const { return _isInMediaLibrary; }
    void SetIsInMediaLibrary(bool v) {
        SetProperty(_isInMediaLibrary, v, &StorageItemViewModelBase::isInMediaLibraryChanged);
    }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &StorageItemViewModelBase::isSelectedChanged); }

    QCoro::Task<> ActivateAsync();
    QCoro::Task<> DeleteAsync();
    QCoro::Task<> AddToMediaLibraryAsync();

    kit::Command* ActivateCommand();
    kit::Command* DeleteCommand();
    kit::Command* AddToMediaLibraryCommand();

signals:
    void isFolderChanged();
    void nameChanged();
    void progressChanged();
    void isInRecentChanged();
    void isInMediaLibraryChanged();
    void isSelectedChanged();

protected:
    // `addFailure` starts the log line of a failed addition to the media library.
    StorageItemViewModelBase(std::string key, std::string name, bool isFolder, kit::Kernel& kernel,
                             ItemFunc activateFunc, ItemFunc deleteFunc, std::string addFailure, QObject* parent);

    // A function over a derived item as one over this base; empty stays empty.
    template <class Derived>
    static ItemFunc Adapt(std::function<QCoro::Task<>(Derived*)> func) {
        if (!func) return {};
        return [func = std::move(func)](StorageItemViewModelBase* item) { return func(static_cast<Derived*>(item)); };
    }

    kit::Kernel& Kernel() const { return _kernel; }
    // The source's own record of the item that a media-library entry keeps; none by default.
    virtual std::optional<std::string> SourceJson() const { return std::nullopt; }
    // The watched progress of a file from the history (folders have none).
    QCoro::Task<> LoadProgressAsync();
    kit::Command* Lazy(kit::Command*& slot, const char* name, std::function<QCoro::Task<>()> body);

private:
    kit::Kernel& _kernel;
    ItemFunc _activateFunc;
    ItemFunc _deleteFunc;
    std::string _key;
    std::string _name;
    std::string _addFailure;
    bool _isFolder;
    double _progress = 0;
    bool _isInRecent = false;
    bool _isInMediaLibrary = false;
    bool _isSelected = false;
    kit::Command* _activateCommand = nullptr;
    kit::Command* _deleteCommand = nullptr;
    kit::Command* _addToMediaLibraryCommand = nullptr;
};

}  // namespace rz::app
