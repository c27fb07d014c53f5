#include "app/shell/BackupLineViewModel.h"

namespace rz::app {

BackupLineViewModel::BackupLineViewModel(BackupLine data, ActiveAction active, QObject* parent)
    : BackupLineViewModel(std::move(data), std::move(active), {}, {}, parent) {}

BackupLineViewModel::BackupLineViewModel(BackupLine data, LineAction active, LineAction edit, LineAction remove,
                                         QObject* parent)
    : kit::ViewModelBase(parent),
      _data(std::move(data)),
      _active(std::move(active)),
      _edit(std::move(edit)),
      _delete(std::move(remove)) {
    // The address without the media server's own path suffix.
    try {
        _url = QString::fromStdString(_data.GetServer(false));
    } catch (const std::exception&) {
        _url = QString::fromStdString(_data.Host.value_or(""));
    }
    _activeCommand = new kit::Command(
        "ActiveBackupLineCommand", kit::Command::AsyncBody([this](QVariant) { return ActiveAsync(); }), {}, this);
    _editCommand = new kit::Command(
        "EditBackupLineCommand", kit::Command::AsyncBody([this](QVariant) { return EditAsync(); }), {}, this);
    _deleteCommand = new kit::Command(
        "DeleteBackupLineCommand", kit::Command::AsyncBody([this](QVariant) { return DeleteAsync(); }), {}, this);
}

QCoro::Task<> BackupLineViewModel::ActiveAsync() {
    if (_active) co_await _active(this);
}

QCoro::Task<> BackupLineViewModel::EditAsync() {
    if (_edit) co_await _edit(this);
}

QCoro::Task<> BackupLineViewModel::DeleteAsync() {
    if (_delete) co_await _delete(this);
}

}  // namespace rz::app
