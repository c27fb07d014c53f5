#include "app/files/SmbStorageItemViewModel.h"

#include <QPointer>

#include <stdexcept>

#include "app/files/MediaDuration.h"
#include "app/files/StorageItemSupport.h"

namespace rz::app {

SmbStorageItemViewModel::SmbStorageItemViewModel(std::string path, bool isFolder, kit::Kernel& kernel,
                                                 ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : ViewModelBase(parent),
      _kernel(kernel),
      _activateFunc(std::move(activateFunc)),
      _deleteFunc(std::move(deleteFunc)),
      _name(NameOf(path)),
      _isFolder(isFolder),
      _path(std::move(path)) {
    if (!_activateFunc) throw std::invalid_argument("A storage item needs an activation function.");
}

std::string SmbStorageItemViewModel::NameOf(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString SmbStorageItemViewModel::Emoji() const {
    return _isFolder ? QStringLiteral("\U0001F4C1") : QStringLiteral("\U0001F3AC");
}

void SmbStorageItemViewModel::SetProgress(double v) {
    if (StorageItemSupport::SameNumber(_progress, v)) return;
    _progress = v;
    emit progressChanged();
}

double SmbStorageItemViewModel::SafeProgress() const { return MediaDuration::GetSafeValue(_progress); }

QCoro::Task<> SmbStorageItemViewModel::ActivateAsync() {
    auto activate = _activateFunc;
    co_await activate(this);
}

QCoro::Task<> SmbStorageItemViewModel::DeleteAsync() {
    if (!_deleteFunc) co_return;
    auto remove = _deleteFunc;
    co_await remove(this);
}

QCoro::Task<> SmbStorageItemViewModel::UpdatePropertiesAsync() {
    if (_isFolder) co_return;
    QPointer<SmbStorageItemViewModel> self(this);
    auto progress = co_await StorageItemSupport::LoadProgressAsync(_kernel, _path);
    if (self && progress) SetProgress(*progress);
}

QCoro::Task<> SmbStorageItemViewModel::AddToMediaLibraryAsync() {
    co_await StorageItemSupport::AddToMediaLibraryAsync(_kernel, _path, _isFolder, _name,
                                                        "Failed to save favorite for");
}

kit::Command* SmbStorageItemViewModel::Lazy(kit::Command*& slot, const char* name,
                                            std::function<QCoro::Task<>()> body) {
    if (!slot)
        slot = new kit::Command(
            name, kit::Command::AsyncBody([body = std::move(body)](QVariant) { return body(); }), {}, this);
    return slot;
}

kit::Command* SmbStorageItemViewModel::ActivateCommand() {
    return Lazy(_activateCommand, "ActivateCommand", [this] { return ActivateAsync(); });
}
kit::Command* SmbStorageItemViewModel::AddToMediaLibraryCommand() {
    return Lazy(_addToMediaLibraryCommand, "AddToMediaLibraryCommand", [this] { return AddToMediaLibraryAsync(); });
}
kit::Command* SmbStorageItemViewModel::DeleteCommand() {
    return Lazy(_deleteCommand, "DeleteCommand", [this] { return DeleteAsync(); });
}
kit::Command* SmbStorageItemViewModel::UpdatePropertiesCommand() {
    return Lazy(_updatePropertiesCommand, "UpdatePropertiesCommand", [this] { return UpdatePropertiesAsync(); });
}

}  // namespace rz::app
