/*
 * Builds a source entry and, on first request, the command that passes the entry to the callback
 * it was given.
 */
#include "app/common/SourceItemViewModel.h"

namespace rz::app {

SourceItemViewModel::SourceItemViewModel(std::string id, std::string name, std::optional<std::string> subtitle,
                                         double bitrate, Activate activate, QObject* parent)
    : kit::ViewModelBase(parent),
      _id(std::move(id)),
      _name(std::move(name)),
      _subtitle(std::move(subtitle)),
      _bitrate(bitrate),
      _activate(std::move(activate)) {}

kit::Command* SourceItemViewModel::ActiveCommand() {
    if (!_activeCommand) {
        // The body captures this, so the entry is also the command's parent and destroys it with
        // itself.
        _activeCommand = new kit::Command(
            "ActiveCommand",
            kit::Command::AsyncBody([this](QVariant) -> QCoro::Task<> {
                // With an empty callback the command finishes without effect.
                if (_activate) co_await _activate(this);
            }),
            {}, this);
    }
    return _activeCommand;
}

}  // namespace rz::app
