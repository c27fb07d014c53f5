/*
 * Keeps a link's name and address, and leaves both the check and the opening of the address to
 * platform::FileLauncher.
 */
#include "app/library/items/ExternalUrlItemViewModel.h"

#include "platform/FileLauncher.h"

namespace rz::app {

ExternalUrlItemViewModel::ExternalUrlItemViewModel(QString name, QString url, QObject* parent)
    : ViewModelBase(parent), _name(std::move(name)), _url(std::move(url)) {}

kit::Command* ExternalUrlItemViewModel::ActivateCommand() {
    return kit::Command::Lazy(_activateCommand, this, "ActivateCommand", [this](QVariant) -> QCoro::Task<> {
        // The result is dropped here; a caller that must know whether the address was opened calls
        // Activate directly.
        Activate();
        co_return;
    });
}

bool ExternalUrlItemViewModel::IsOpenable(const QString& url) { return platform::FileLauncher::IsWebAddress(url.toStdString()); }

bool ExternalUrlItemViewModel::Activate() {
    // Links come from the server's metadata: other schemes (files, scripts) are not opened.
    return platform::FileLauncher::OpenWebPage(_url.toStdString());
}

}  // namespace rz::app
