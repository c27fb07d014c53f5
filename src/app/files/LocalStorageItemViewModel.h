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

#include "app/files/StorageItemViewModelBase.h"

namespace rz::app {

// One local file or folder on a card: activation and removal as its creator decides, adding to the
// media library, showing it in the file manager, opening it with another application, and its
// length, watched progress and thumbnail, fetched lazily.
class LocalStorageItemViewModel : public rz::app::StorageItemViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Storage items are created by the pages.")
    Q_PROPERTY(QString path READ PathText NOTIFY pathChanged)
    Q_PROPERTY(QString cover READ Cover NOTIFY coverChanged)
    Q_PROPERTY(bool isCoverFailed READ IsCoverFailed NOTIFY isCoverFailedChanged)
    Q_PROPERTY(double duration READ Duration NOTIFY durationChanged)
    Q_PROPERTY(QString durationText READ DurationText NOTIFY durationChanged)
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

    const std::string& Path() const { return Key(); }
    QString PathText() const { return QString::fromStdString(Key()); }
    // The file (not a folder), else nothing.
    std::optional<std::filesystem::path> File() const;
    QString Cover() const { return _cover; }
    void SetCover(QString cover) { SetProperty(_cover, std::move(cover), &LocalStorageItemViewModel::coverChanged); }
    bool IsCoverFailed() const { return _isCoverFailed; }
    void SetIsCoverFailed(bool v) { SetProperty(_isCoverFailed, v, &LocalStorageItemViewModel::isCoverFailedChanged); }
    double Duration() const { return _duration; }
    void SetDuration(double v);
    QString DurationText() const;

    QCoro::Task<> OpenInFileExplorerAsync();
    QCoro::Task<bool> OpenWithAsync();
    QCoro::Task<> TryLoadVideoPropertiesAsync();
    QCoro::Task<> TryLoadThumbnailAsync();

    // The cover failed to show: forget it and mark the failure.
    Q_INVOKABLE void onImageFailed();

    kit::Command* OpenInFileExplorerCommand();
    kit::Command* OpenWithCommand();
    kit::Command* TryLoadVideoPropertiesCommand();
    kit::Command* TryLoadThumbnailCommand();

    static void SetOpenWith(OpenWithFunc openWith);

signals:
    void pathChanged();
    void coverChanged();
    void isCoverFailedChanged();
    void durationChanged();

private:
    std::filesystem::path _data;
    // Cleared when the entry goes, so that its queued follow-up work is skipped.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    QString _cover;
    bool _isCoverFailed = false;
    double _duration = 0;
    kit::Command* _openInFileExplorerCommand = nullptr;
    kit::Command* _openWithCommand = nullptr;
    kit::Command* _tryLoadVideoPropertiesCommand = nullptr;
    kit::Command* _tryLoadThumbnailCommand = nullptr;
};

}  // namespace rz::app
