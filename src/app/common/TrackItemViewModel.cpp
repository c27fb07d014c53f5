/*
 * Takes over a track entry and its callback, and creates the command that hands this object to the
 * callback when it is first asked for.
 */
#include "app/common/TrackItemViewModel.h"

namespace rz::app {

TrackItemViewModel::TrackItemViewModel(TrackEntry entry, Activate activate, QObject* parent)
    : kit::ViewModelBase(parent), _entry(std::move(entry)), _activate(std::move(activate)) {}

kit::Command* TrackItemViewModel::ActiveCommand() {
    if (!_activeCommand) {
        _activeCommand = new kit::Command(
            "ActiveCommand",
            kit::Command::AsyncBody([this](QVariant) -> QCoro::Task<> {
                // Without a callback the command completes and does nothing.
                if (_activate) co_await _activate(this);
            }),
            {}, this);
    }
    return _activeCommand;
}

}  // namespace rz::app
