#include "app/shell/BackupLineViewModel.h"

namespace rz::app {

BackupLineViewModel::BackupLineViewModel(BackupLine data, ActiveAction active, QObject* parent)
    : kit::ViewModelBase(parent), _data(std::move(data)) {
    // The address without the media server's own path suffix.
    try {
        _url = QString::fromStdString(_data.GetServer(false));
    } catch (const std::exception&) {
        _url = QString::fromStdString(_data.Host.value_or(""));
    }
    _activeCommand = new kit::Command(
        "ActiveBackupLineCommand",
        kit::Command::AsyncBody([this, active = std::move(active)](QVariant) -> QCoro::Task<> {
            if (active) co_await active(this);
        }),
        {}, this);
}

}  // namespace rz::app
