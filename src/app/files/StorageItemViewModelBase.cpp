/*
 * Implements what storage items of different sources have in common: activation, removal, saving
 * to the media library and watched progress. What activation and removal do comes from functions
 * given by the creator, while the other two go through StorageItemSupport with the item's key.
 * Each action is also offered as a command made through Lazy.
 */
#include "app/files/StorageItemViewModelBase.h"

#include <QPointer>

#include <stdexcept>

#include "app/files/MediaDuration.h"
#include "app/files/StorageItemSupport.h"

namespace rz::app {

StorageItemViewModelBase::StorageItemViewModelBase(std::string key, std::string name, bool isFolder,
                                                   kit::Kernel& kernel, ItemFunc activateFunc, ItemFunc deleteFunc,
                                                   std::string addFailure, QObject* parent)
    : ViewModelBase(parent),
      _kernel(kernel),
      _activateFunc(std::move(activateFunc)),
      _deleteFunc(std::move(deleteFunc)),
      _key(std::move(key)),
      _name(std::move(name)),
      _addFailure(std::move(addFailure)),
      _isFolder(isFolder) {
    // Checked once here, so ActivateAsync can call the function without testing it; the delete
    // function may be empty.
    if (!_activateFunc) throw std::invalid_argument("A storage item needs an activation function.");
}

QString StorageItemViewModelBase::Emoji() const {
    return _isFolder ? QStringLiteral("\U0001F4C1") : QStringLiteral("\U0001F3AC");
}

void StorageItemViewModelBase::SetProgress(double v) {
    // NaN differs from itself, so a plain comparison would emit progressChanged each time NaN is
    // set again.
    if (StorageItemSupport::SameNumber(_progress, v)) return;
    _progress = v;
    emit progressChanged();
}

double StorageItemViewModelBase::SafeProgress() const { return MediaDuration::GetSafeValue(_progress); }

QCoro::Task<> StorageItemViewModelBase::ActivateAsync() {
    // The copy lives in the coroutine frame, so the function stays alive even if the item is
    // destroyed while it runs.
    auto activate = _activateFunc;
    co_await activate(this);
}

QCoro::Task<> StorageItemViewModelBase::DeleteAsync() {
    // An item created without a delete function ignores the request.
    if (!_deleteFunc) co_return;
    // Removal may destroy this item and _deleteFunc with it, hence the copy; nothing of the item
    // is used after the await.
    auto remove = _deleteFunc;
    co_await remove(this);
}

QCoro::Task<> StorageItemViewModelBase::AddToMediaLibraryAsync() {
    co_await StorageItemSupport::AddToMediaLibraryAsync(_kernel, _key, _isFolder, _name, _addFailure, SourceJson());
}

QCoro::Task<> StorageItemViewModelBase::LoadProgressAsync() {
    // Folders have no watched position, so the data store is not asked.
    if (_isFolder) co_return;
    QPointer<StorageItemViewModelBase> self(this);
    auto progress = co_await StorageItemSupport::LoadProgressAsync(_kernel, _key);
    // Without a history record the earlier progress stays; a null self means the item was
    // destroyed during the read.
    if (self && progress) SetProgress(*progress);
}

kit::Command* StorageItemViewModelBase::Lazy(kit::Command*& slot, const char* name,
                                             std::function<QCoro::Task<>()> body) {
    // Drops the command's QVariant argument, as the actions here take none. The slot is passed by
    // reference so that the created command can be kept in the item's own field.
    return kit::Command::Lazy(slot, this, name, [body = std::move(body)](QVariant) { return body(); });
}

kit::Command* StorageItemViewModelBase::ActivateCommand() {
    return Lazy(_activateCommand, "ActivateCommand", [this] { return ActivateAsync(); });
}
kit::Command* StorageItemViewModelBase::DeleteCommand() {
    return Lazy(_deleteCommand, "DeleteCommand", [this] { return DeleteAsync(); });
}
kit::Command* StorageItemViewModelBase::AddToMediaLibraryCommand() {
    return Lazy(_addToMediaLibraryCommand, "AddToMediaLibraryCommand", [this] { return AddToMediaLibraryAsync(); });
}

}  // namespace rz::app
