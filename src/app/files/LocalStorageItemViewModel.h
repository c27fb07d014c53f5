#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "ui-kit/Command.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One local file or folder on a card: activation and removal as its creator decides, adding to the
// media library, showing it in the file manager, opening it with another application, and its
// length, watched progress and thumbnail, fetched lazily.
class LocalStorageItemViewModel : public kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(bool isFolder READ IsFolder NOTIFY isFolderChanged)
    Q_PROPERTY(QString name READ NameText NOTIFY nameChanged)
    Q_PROPERTY(QString path READ PathText NOTIFY pathChanged)
    Q_PROPERTY(QString cover READ Cover NOTIFY coverChanged)
    Q_PROPERTY(bool isCoverFailed READ IsCoverFailed NOTIFY isCoverFailedChanged)
    Q_PROPERTY(double duration READ Duration NOTIFY durationChanged)
    Q_PROPERTY(QString durationText READ DurationText NOTIFY durationChanged)
    Q_PROPERTY(double progress READ Progress NOTIFY progressChanged)
    Q_PROPERTY(double safeProgress READ SafeProgress NOTIFY progressChanged)
    Q_PROPERTY(QString emoji READ Emoji NOTIFY isFolderChanged)
    Q_PROPERTY(bool isInRecent READ IsInRecent WRITE SetIsInRecent NOTIFY isInRecentChanged)
    Q_PROPERTY(bool isInMediaLibrary READ IsInMediaLibrary WRITE SetIsInMediaLibrary NOTIFY isInMediaLibraryChanged)
    Q_PROPERTY(bool isSelected READ IsSelected WRITE SetIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(rz::kit::Command* activateCommand READ ActivateCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* deleteCommand READ DeleteCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* addToMediaLibraryCommand READ AddToMediaLibraryCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* openInFileExplorerCommand READ OpenInFileExplorerCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* openWithCommand READ OpenWithCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* tryLoadVideoPropertiesCommand READ TryLoadVideoPropertiesCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* tryLoadThumbnailCommand READ TryLoadThumbnailCommand CONSTANT)
public:
    using ItemFunc = std::function<QCoro::Task<>(LocalStorageItemViewModel*)>;
    // How a file is opened with another application; the default asks the desktop (xdg-open).
    using OpenWithFunc = std::function<bool(const std::filesystem::path&)>;

    // `path` is the full path of the file or folder; `deleteFunc` may be empty.
    LocalStorageItemViewModel(std::filesystem::path path, bool isFolder, kit::Kernel& kernel, ItemFunc activateFunc,
                              ItemFunc deleteFunc = {}, QObject* parent = nullptr);
    ~LocalStorageItemViewModel() override;

    bool IsFolder() const { return _isFolder; }
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _pathText; }
    QString NameText() const { return QString::fromStdString(_name); }
    QString PathText() const { return QString::fromStdString(_pathText); }
    // The file (not a folder), else nothing.
    std::optional<std::filesystem::path> File() const;
    QString Cover() const { return _cover; }
    void SetCover(QString cover) { SetProperty(_cover, std::move(cover), &LocalStorageItemViewModel::coverChanged); }
    bool IsCoverFailed() const { return _isCoverFailed; }
    void SetIsCoverFailed(bool v) { SetProperty(_isCoverFailed, v, &LocalStorageItemViewModel::isCoverFailedChanged); }
    double Duration() const { return _duration; }
    void SetDuration(double v);
    QString DurationText() const;
    double Progress() const { return _progress; }
    void SetProgress(double v);
    double SafeProgress() const;
    QString Emoji() const;
    bool IsInRecent() const { return _isInRecent; }
    void SetIsInRecent(bool v) { SetProperty(_isInRecent, v, &LocalStorageItemViewModel::isInRecentChanged); }
    bool IsInMediaLibrary() const { return _isInMediaLibrary; }
    void SetIsInMediaLibrary(bool v) {
        SetProperty(_isInMediaLibrary, v, &LocalStorageItemViewModel::isInMediaLibraryChanged);
    }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool v) { SetProperty(_isSelected, v, &LocalStorageItemViewModel::isSelectedChanged); }

    QCoro::Task<> ActivateAsync();
    QCoro::Task<> DeleteAsync();
    QCoro::Task<> AddToMediaLibraryAsync();
    QCoro::Task<> OpenInFileExplorerAsync();
    QCoro::Task<bool> OpenWithAsync();
    QCoro::Task<> TryLoadVideoPropertiesAsync();
    QCoro::Task<> TryLoadThumbnailAsync();

    // The cover failed to show: forget it and mark the failure.
    Q_INVOKABLE void onImageFailed();

    kit::Command* ActivateCommand();
    kit::Command* DeleteCommand();
    kit::Command* AddToMediaLibraryCommand();
    kit::Command* OpenInFileExplorerCommand();
    kit::Command* OpenWithCommand();
    kit::Command* TryLoadVideoPropertiesCommand();
    kit::Command* TryLoadThumbnailCommand();

    static void SetOpenWith(OpenWithFunc openWith);

signals:
    void isFolderChanged();
    void nameChanged();
    void pathChanged();
    void coverChanged();
    void isCoverFailedChanged();
    void durationChanged();
    void progressChanged();
    void isInRecentChanged();
    void isInMediaLibraryChanged();
    void isSelectedChanged();

private:
    kit::Command* Lazy(kit::Command*& slot, const char* name, std::function<QCoro::Task<>()> body);

    std::filesystem::path _data;
    // Cleared when the entry goes, so that its queued follow-up work is skipped.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    kit::Kernel& _kernel;
    ItemFunc _activateFunc;
    ItemFunc _deleteFunc;
    bool _isFolder;
    std::string _name;
    std::string _pathText;
    QString _cover;
    bool _isCoverFailed = false;
    double _duration = 0;
    double _progress = 0;
    bool _isInRecent = false;
    bool _isInMediaLibrary = false;
    bool _isSelected = false;
    kit::Command* _activateCommand = nullptr;
    kit::Command* _deleteCommand = nullptr;
    kit::Command* _addToMediaLibraryCommand = nullptr;
    kit::Command* _openInFileExplorerCommand = nullptr;
    kit::Command* _openWithCommand = nullptr;
    kit::Command* _tryLoadVideoPropertiesCommand = nullptr;
    kit::Command* _tryLoadThumbnailCommand = nullptr;
};

}  // namespace rz::app
