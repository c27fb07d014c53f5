#include "app/library/items/ExternalUrlItemViewModel.h"

#include <QDesktopServices>
#include <QUrl>

namespace rz::app {

ExternalUrlItemViewModel::ExternalUrlItemViewModel(QString name, QString url, QObject* parent)
    : ViewModelBase(parent), _name(std::move(name)), _url(std::move(url)) {}

kit::Command* ExternalUrlItemViewModel::ActivateCommand() {
    return kit::Command::Lazy(_activateCommand, this, "ActivateCommand", [this](QVariant) -> QCoro::Task<> {
        Activate();
        co_return;
    });
}

bool ExternalUrlItemViewModel::IsOpenable(const QString&) { return false; }

bool ExternalUrlItemViewModel::Activate() { return false; }

}  // namespace rz::app
