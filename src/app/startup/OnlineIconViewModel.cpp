/*
 * Converts the icon's address to a QUrl once and routes both the QML command and direct calls
 * through Activate, which hands the icon to the owner's action.
 */
#include "app/startup/OnlineIconViewModel.h"

namespace rz::app {

OnlineIconViewModel::OnlineIconViewModel(OnlineIcon data, ActivateAction activate, QObject* parent)
    : kit::DataViewModelBase<OnlineIcon>(std::move(data), parent), _activate(std::move(activate)) {
    _source = QUrl(QString::fromStdString(Data().Url.value_or("")));
    _activateCommand =
        new kit::Command("ActivateCommand", kit::Command::SyncBody([this](QVariant) { Activate(); }), {}, this);
}

void OnlineIconViewModel::Activate() {
    if (_isSelected) return;
    // Calling an empty std::function would throw. The selection flag is not set here; that takes
    // SetIsSelected.
    if (_activate) _activate(this);
}

}  // namespace rz::app
