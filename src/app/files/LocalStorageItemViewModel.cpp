/*
 * Backs one file or folder card with work that must not block the interface or outlive the card.
 * Length and thumbnail go through RunItemWork together with the shared _alive flag, which the
 * destructor clears. The coroutines also hold a QPointer to the item and check it after each such
 * wait, before touching members. The function that opens a file with another application is shared
 * by all items and guarded by a mutex.
 */
#include "app/files/LocalStorageItemViewModel.h"

#include <QPointer>
#include <QUrl>

#include <spdlog/spdlog.h>

#include <mutex>

#include "app/files/ItemWorkQueue.h"
#include "app/files/MediaDuration.h"
#include "app/files/StorageItemSupport.h"
#include "app/common/AppToolkit.h"
#include "core/Logging.h"
#include "media/MediaProbe.h"
#include "media/VideoThumbnail.h"
#include "platform/FileLauncher.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {
std::mutex g_openWithMutex;
LocalStorageItemViewModel::OpenWithFunc g_openWith;

// Returns a copy taken under the lock, so the launch itself runs without holding it. An empty
// g_openWith selects the desktop chooser.
LocalStorageItemViewModel::OpenWithFunc CurrentOpenWith() {
    std::lock_guard lock(g_openWithMutex);
    return g_openWith ? g_openWith : LocalStorageItemViewModel::OpenWithFunc(&platform::FileLauncher::OpenWithChooser);
}

// A folder path given with a trailing separator still shows its own name.
std::string NameOf(const std::filesystem::path& path) {
    // "/media/films/" has an empty filename, so the parent path "/media/films" supplies "films".
    // For "/" both are empty and so is the name.
    auto name = path.filename().string();
    return name.empty() ? path.parent_path().filename().string() : name;
}
}  // namespace

// The base is initialised before _data, so path.string() and NameOf(path) read the path before it
// is moved from.
LocalStorageItemViewModel::LocalStorageItemViewModel(std::filesystem::path path, bool isFolder, kit::Kernel& kernel,
                                                     ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : StorageItemViewModelBase(path.string(), NameOf(path), isFolder, kernel, Adapt(std::move(activateFunc)),
                               Adapt(std::move(deleteFunc)), "Failed to add media library for", parent),
      _data(std::move(path)) {}

LocalStorageItemViewModel::~LocalStorageItemViewModel() { _alive->store(false); }

// Applies to all items from their next launch on; an empty function restores the default.
void LocalStorageItemViewModel::SetOpenWith(OpenWithFunc openWith) {
    std::lock_guard lock(g_openWithMutex);
    g_openWith = std::move(openWith);
}

std::optional<std::filesystem::path> LocalStorageItemViewModel::File() const {
    if (IsFolder()) return std::nullopt;
    return _data;
}

// durationChanged also announces durationText, which is computed from this value.
void LocalStorageItemViewModel::SetDuration(double v) {
    if (StorageItemSupport::SameNumber(_duration, v)) return;
    _duration = v;
    emit durationChanged();
}

QString LocalStorageItemViewModel::DurationText() const { return MediaDuration::GetDurationText(_duration); }

// Emptying the cover matters for a retry, since TryLoadThumbnailAsync stops when a cover is set.
void LocalStorageItemViewModel::onImageFailed() {
    SetCover({});
    SetIsCoverFailed(true);
}

QCoro::Task<> LocalStorageItemViewModel::OpenInFileExplorerAsync() {
    co_await AppToolkit::OpenAndSelectFileInExplorerAsync(_data, IsFolder());
}

QCoro::Task<bool> LocalStorageItemViewModel::OpenWithAsync() {
    if (IsFolder()) co_return false;
    // The function and the path are copied into the task, so it does not depend on the item while
    // it runs.
    auto launch = [open = CurrentOpenWith(), file = _data] { return open(file); };
    co_return co_await kit::background(launch);
}

QCoro::Task<> LocalStorageItemViewModel::TryLoadVideoPropertiesAsync() {
    if (IsFolder()) co_return;
    QPointer<LocalStorageItemViewModel> self(this);
    // Zero means the length is not known yet. A probe that finds none leaves it at zero, so the
    // next call probes again.
    if (_duration == 0) {
        auto probe = [file = _data] { return media::MediaProbe::Duration(file); };
        auto length = co_await RunItemWork(probe, _alive);
        // An empty outer result means the work gave nothing to go on with; an empty inner one only
        // means no length, and progress is still loaded.
        if (!self || !length) co_return;
        if (*length) SetDuration(**length);
    }
    co_await LoadProgressAsync();
}

QCoro::Task<> LocalStorageItemViewModel::TryLoadThumbnailAsync() {
    // Clears an earlier failure first, so each call is a fresh attempt.
    if (_isCoverFailed) SetIsCoverFailed(false);
    if (IsFolder() || !_cover.isEmpty()) co_return;
    QPointer<LocalStorageItemViewModel> self(this);
    // The catch block logs this path possibly after the item is gone, so it cannot read it from
    // the item.
    std::string path = Path();
    try {
        auto make = [file = _data] { return media::VideoThumbnail::GetOrCreate(file); };
        auto thumbnail = co_await RunItemWork(make, _alive);
        if (!self || !thumbnail || !*thumbnail) co_return;
        SetCover(QUrl::fromLocalFile(QString::fromStdString((*thumbnail)->string())).toString());
        SetIsCoverFailed(false);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load thumbnail for " + path);
        // Logging needs only the local copy; the setters below need a living item.
        if (!self) co_return;
        SetIsCoverFailed(true);
        SetCover({});
    }
}

kit::Command* LocalStorageItemViewModel::OpenInFileExplorerCommand() {
    return Lazy(_openInFileExplorerCommand, "OpenInFileExplorerCommand", [this] { return OpenInFileExplorerAsync(); });
}
kit::Command* LocalStorageItemViewModel::OpenWithCommand() {
    // The wrapper drops the bool result, because a command takes a task without a value.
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
