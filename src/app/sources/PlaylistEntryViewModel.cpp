/*
 * Keeps the data of one playlist entry and passes its activation, by command or direct call, to
 * the callback given at construction.
 */
#include "app/sources/PlaylistEntryViewModel.h"

namespace rz::app {

PlaylistEntryViewModel::PlaylistEntryViewModel(SnapshotItem data, std::string key, std::string name, int index, bool isPlayed,
                                               Activate activate, QObject* parent)
    : kit::ViewModelBase(parent),
      _data(std::move(data)),
      _key(std::move(key)),
      _name(std::move(name)),
      _index(index),
      _isPlayed(isPlayed),
      _activate(std::move(activate)) {}

kit::Command* PlaylistEntryViewModel::ActiveCommand() {
    // Made on first request and then reused, so the constant property keeps giving the same
    // pointer.
    if (!_activeCommand)
        _activeCommand = new kit::Command("ActiveCommand", kit::Command::SyncBody([this](QVariant) { Active(); }), {}, this);
    return _activeCommand;
}

void PlaylistEntryViewModel::Active() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (_activate) _activate(this);
}

}  // namespace rz::app
