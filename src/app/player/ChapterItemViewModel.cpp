/*
 * Holds a chapter whose flags follow the position given to Follow.
 */
#include "app/player/ChapterItemViewModel.h"

#include <cmath>

#include "app/common/ResourceToolkit.h"

namespace rz::app {

ChapterItemViewModel::ChapterItemViewModel(int index, const std::string& title, double position, QObject* parent)
    : kit::ViewModelBase(parent), _index(index), _title(title), _position(position) {
    // Index 0 gives the number 1.
    if (_title.empty())
        _title = ResourceToolkit::Format(StringNames::ChapterIndexTemplate, {QString::number(index + 1)}).toStdString();
}

void ChapterItemViewModel::Follow(double position) {
    SetProperty(_isPlayed, _position <= position, &ChapterItemViewModel::isPlayedChanged);
    // The distance counts both ways: a chapter at 60 is playing at 58.5, before it is played.
    SetProperty(_isPlaying, std::abs(_position - position) < 2, &ChapterItemViewModel::isPlayingChanged);
}

}  // namespace rz::app
