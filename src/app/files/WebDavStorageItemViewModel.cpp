#include "app/files/WebDavStorageItemViewModel.h"

#include <QPointer>

#include <stdexcept>

#include "app/files/MediaDuration.h"
#include "app/files/StorageItemSupport.h"

namespace rz::app {

WebDavStorageItemViewModel::WebDavStorageItemViewModel(webdav::WebDavStorageItem data, kit::Kernel& kernel,
                                                       ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : ViewModelBase(parent),
      _data(std::move(data)),
      _kernel(kernel),
      _activateFunc(std::move(activateFunc)),
      _deleteFunc(std::move(deleteFunc)),
      _isFolder(_data.IsFolder),
      _name(_data.Name) {
    if (!_activateFunc) throw std::invalid_argument("A storage item needs an activation function.");
}

QString WebDavStorageItemViewModel::Emoji() const {
    return _isFolder ? QStringLiteral("\U0001F4C1") : QStringLiteral("\U0001F3AC");
}

void WebDavStorageItemViewModel::SetProgress(double v) {
    if (StorageItemSupport::SameNumber(_progress, v)) return;
    _progress = v;
    emit progressChanged();
}

double WebDavStorageItemViewModel::SafeProgress() const { return MediaDuration::GetSafeValue(_progress); }

QCoro::Task<> WebDavStorageItemViewModel::ActivateAsync() {
    auto activate = _activateFunc;
    co_await activate(this);
}

QCoro::Task<> WebDavStorageItemViewModel::DeleteAsync() {
    if (!_deleteFunc) co_return;
    auto remove = _deleteFunc;
    co_await remove(this);
}

QCoro::Task<> WebDavStorageItemViewModel::AddToMediaLibraryAsync() {
    co_await StorageItemSupport::AddToMediaLibraryAsync(_kernel, _data.FullPath, _data.IsFolder, _data.Name,
                                                        "Failed to save favorite for");
}

QCoro::Task<> WebDavStorageItemViewModel::UpdatePropertiesAsync() {
    if (_isFolder) co_return;
    QPointer<WebDavStorageItemViewModel> self(this);
    auto progress = co_await StorageItemSupport::LoadProgressAsync(_kernel, _data.FullPath);
    if (self && progress) SetProgress(*progress);
}

kit::Command* WebDavStorageItemViewModel::Lazy(kit::Command*& slot, const char* name,
                                               std::function<QCoro::Task<>()> body) {
    if (!slot)
        slot = new kit::Command(
            name, kit::Command::AsyncBody([body = std::move(body)](QVariant) { return body(); }), {}, this);
    return slot;
}

kit::Command* WebDavStorageItemViewModel::ActivateCommand() {
    return Lazy(_activateCommand, "ActivateCommand", [this] { return ActivateAsync(); });
}
kit::Command* WebDavStorageItemViewModel::AddToMediaLibraryCommand() {
    return Lazy(_addToMediaLibraryCommand, "AddToMediaLibraryCommand", [this] { return AddToMediaLibraryAsync(); });
}
kit::Command* WebDavStorageItemViewModel::DeleteCommand() {
    return Lazy(_deleteCommand, "DeleteCommand", [this] { return DeleteAsync(); });
}
kit::Command* WebDavStorageItemViewModel::UpdatePropertiesCommand() {
    return Lazy(_updatePropertiesCommand, "UpdatePropertiesCommand", [this] { return UpdatePropertiesAsync(); });
}

}  // namespace rz::app
