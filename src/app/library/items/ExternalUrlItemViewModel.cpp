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

bool ExternalUrlItemViewModel::IsOpenable(const QString& url) {
    QUrl parsed(url, QUrl::StrictMode);
    auto scheme = parsed.scheme();  // lower case
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool ExternalUrlItemViewModel::Activate() {
    // Links come from the server's metadata: other schemes (files, scripts) are not opened.
    if (!IsOpenable(_url)) return false;
    return QDesktopServices::openUrl(QUrl(_url, QUrl::StrictMode));
}

}  // namespace rz::app
