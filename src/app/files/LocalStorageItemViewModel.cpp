#include "app/files/LocalStorageItemViewModel.h"

#include <QPointer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <mutex>

#include "app/files/FileLauncher.h"
#include "app/files/ItemWorkQueue.h"
#include "app/files/MediaDuration.h"
#include "app/files/StorageItemSupport.h"
#include "app/files/VideoThumbnail.h"
#include "app/shell/AppToolkit.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
std::mutex g_openWithMutex;
LocalStorageItemViewModel::OpenWithFunc g_openWith;

LocalStorageItemViewModel::OpenWithFunc CurrentOpenWith() {
    std::lock_guard lock(g_openWithMutex);
    return g_openWith ? g_openWith : LocalStorageItemViewModel::OpenWithFunc(&FileLauncher::OpenWithChooser);
}
}  // namespace

LocalStorageItemViewModel::LocalStorageItemViewModel(std::filesystem::path path, bool isFolder, kit::Kernel& kernel,
                                                     ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : ViewModelBase(parent),
      _data(std::move(path)),
      _kernel(kernel),
      _activateFunc(std::move(activateFunc)),
      _deleteFunc(std::move(deleteFunc)),
      _isFolder(isFolder),
      _name(_data.filename().string()),
      _pathText(_data.string()) {
    if (!_activateFunc) throw std::invalid_argument("A storage item needs an activation function.");
    // A folder path given with a trailing separator still shows its own name.
    if (_name.empty()) _name = _data.parent_path().filename().string();
}

LocalStorageItemViewModel::~LocalStorageItemViewModel() { _alive->store(false); }

void LocalStorageItemViewModel::SetOpenWith(OpenWithFunc openWith) {
    std::lock_guard lock(g_openWithMutex);
    g_openWith = std::move(openWith);
}

std::optional<std::filesystem::path> LocalStorageItemViewModel::File() const {
    if (_isFolder) return std::nullopt;
    return _data;
}

void LocalStorageItemViewModel::SetDuration(double v) {
    if (StorageItemSupport::SameNumber(_duration, v)) return;
    _duration = v;
    emit durationChanged();
}

QString LocalStorageItemViewModel::DurationText() const { return MediaDuration::GetDurationText(_duration); }

void LocalStorageItemViewModel::SetProgress(double v) {
    if (StorageItemSupport::SameNumber(_progress, v)) return;
    _progress = v;
    emit progressChanged();
}

double LocalStorageItemViewModel::SafeProgress() const { return MediaDuration::GetSafeValue(_progress); }

QString LocalStorageItemViewModel::Emoji() const {
    return _isFolder ? QStringLiteral("\U0001F4C1") : QStringLiteral("\U0001F3AC");
}

void LocalStorageItemViewModel::onImageFailed() {
    SetCover({});
    SetIsCoverFailed(true);
}

QCoro::Task<> LocalStorageItemViewModel::ActivateAsync() {
    auto activate = _activateFunc;
    co_await activate(this);
}

QCoro::Task<> LocalStorageItemViewModel::DeleteAsync() {
    if (!_deleteFunc) co_return;
    auto remove = _deleteFunc;
    co_await remove(this);
}

QCoro::Task<> LocalStorageItemViewModel::AddToMediaLibraryAsync() {
    co_await StorageItemSupport::AddToMediaLibraryAsync(_kernel, _pathText, _isFolder, _name,
                                                        "Failed to add media library for");
}

QCoro::Task<> LocalStorageItemViewModel::OpenInFileExplorerAsync() {
    co_await AppToolkit::OpenAndSelectFileInExplorerAsync(_data, _isFolder);
}

QCoro::Task<bool> LocalStorageItemViewModel::OpenWithAsync() {
    if (_isFolder) co_return false;
    auto launch = [open = CurrentOpenWith(), file = _data] { return open(file); };
    co_return co_await kit::background(launch);
}

QCoro::Task<> LocalStorageItemViewModel::TryLoadVideoPropertiesAsync() {
    if (_isFolder) co_return;
    QPointer<LocalStorageItemViewModel> self(this);
    kit::Kernel& kernel = _kernel;
    if (_duration == 0) {
        auto probe = [file = _data] { return MediaDuration::Probe(file); };
        auto length = co_await RunItemWork(probe, _alive);
        if (!self || !length) co_return;
        if (*length) SetDuration(**length);
    }
    auto progress = co_await StorageItemSupport::LoadProgressAsync(kernel, _pathText);
    if (!self) co_return;
    if (progress) SetProgress(*progress);
}

QCoro::Task<> LocalStorageItemViewModel::TryLoadThumbnailAsync() {
    if (_isCoverFailed) SetIsCoverFailed(false);
    if (_isFolder || !_cover.isEmpty()) co_return;
    QPointer<LocalStorageItemViewModel> self(this);
    std::string path = _pathText;
    try {
        auto make = [file = _data] { return VideoThumbnail::GetOrCreate(file); };
        auto thumbnail = co_await RunItemWork(make, _alive);
        if (!self || !thumbnail || !*thumbnail) co_return;
        SetCover(QUrl::fromLocalFile(QString::fromStdString((*thumbnail)->string())).toString());
        SetIsCoverFailed(false);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load thumbnail for " + path);
        if (!self) co_return;
        SetIsCoverFailed(true);
        SetCover({});
    }
}

kit::Command* LocalStorageItemViewModel::Lazy(kit::Command*& slot, const char* name,
                                              std::function<QCoro::Task<>()> body) {
    if (!slot)
        slot = new kit::Command(
            name, kit::Command::AsyncBody([body = std::move(body)](QVariant) { return body(); }), {}, this);
    return slot;
}

kit::Command* LocalStorageItemViewModel::ActivateCommand() {
    return Lazy(_activateCommand, "ActivateCommand", [this] { return ActivateAsync(); });
}
kit::Command* LocalStorageItemViewModel::DeleteCommand() {
    return Lazy(_deleteCommand, "DeleteCommand", [this] { return DeleteAsync(); });
}
kit::Command* LocalStorageItemViewModel::AddToMediaLibraryCommand() {
    return Lazy(_addToMediaLibraryCommand, "AddToMediaLibraryCommand", [this] { return AddToMediaLibraryAsync(); });
}
kit::Command* LocalStorageItemViewModel::OpenInFileExplorerCommand() {
    return Lazy(_openInFileExplorerCommand, "OpenInFileExplorerCommand", [this] { return OpenInFileExplorerAsync(); });
}
kit::Command* LocalStorageItemViewModel::OpenWithCommand() {
    return Lazy(_openWithCommand, "OpenWithCommand", [this]() -> QCoro::Task<> { co_await OpenWithAsync(); });
}
kit::Command* LocalStorageItemViewModel::TryLoadVideoPropertiesCommand() {
    return Lazy(_tryLoadVideoPropertiesCommand, "TryLoadVideoPropertiesCommand",
                [this] { return TryLoadVideoPropertiesAsync(); });
}
kit::Command* LocalStorageItemViewModel::TryLoadThumbnailCommand() {
    return Lazy(_tryLoadThumbnailCommand, "TryLoadThumbnailCommand", [this] { return TryLoadThumbnailAsync(); });
}

}  // namespace rz::app
