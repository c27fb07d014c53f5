/*
 * Turns a released key into the execution of one view model command. The presentation part
 * connects the window's keyReleased signal to OnKeyUp, which reads the danmaku part, the player's
 * state and the modifiers, and keeps nothing between calls. Two gates come before the mapping: a
 * showing danmaku match dialog takes every key, and all keys but Escape need a player that is
 * neither idle nor at its end.
 */
#include "app/player/PlayerKeys.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontInfo>
#include <QLocale>
#include <QUrl>
#include <spdlog/spdlog.h>

#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/ChapterItemViewModel.h"
#include "app/player/PlayerPartSupport.h"
#include "app/player/PlayerViewModel.h"
#include "app/common/SourceItemViewModel.h"
#include "app/common/TrackItemViewModel.h"
#include "core/Text.h"

namespace rz::app {

using namespace playersupport;
using mpv::MpvPlayerState;
using Settings = SettingsToolkit;

#define RZ_MPV(call) RZ_PART_MPV(call)

void PlayerKeys::OnKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    if (_vm.Danmaku() && _vm.Danmaku()->IsDialogShowing()) return;
    // Handled ahead of the state check, so Escape still runs its command when there is no player
    // yet or playback has ended.
    if (key == Qt::Key_Escape) {
        _vm.BackToDefaultModeCommand()->execute();
        return;
    }
    auto state = StateOf(_vm._player);
    if (!state || *state == MpvPlayerState::Idle || *state == MpvPlayerState::End) return;
    bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
        case Qt::Key_Space: _vm.PlayPauseCommand()->execute(); break;
        case Qt::Key_Right:
            // Ctrl is tested before Shift, so Ctrl+Shift+Right raises the speed and does not go to
            // the next item.
            if (ctrl) _vm.IncreaseSpeedCommand()->execute();
            else if (shift) {
                // Shift+Right with the next button disabled does nothing; it does not fall back to
                // skipping forward.
                if (_vm.IsNextButtonEnabled()) _vm.PlayNextCommand()->execute();
            } else _vm.SkipForwardCommand()->execute();
            break;
        case Qt::Key_Left:
            if (ctrl) _vm.DecreaseSpeedCommand()->execute();
            else if (shift) {
                if (_vm.IsPrevButtonEnabled()) _vm.PlayPreviousCommand()->execute();
            } else _vm.SkipBackwardCommand()->execute();
            break;
        case Qt::Key_Up: (ctrl ? _vm.IncreaseSpeedCommand() : _vm.IncreaseVolumeCommand())->execute(); break;
        case Qt::Key_Down: (ctrl ? _vm.DecreaseSpeedCommand() : _vm.DecreaseVolumeCommand())->execute(); break;
        case Qt::Key_F11: _vm.ToggleFullScreenCommand()->execute(); break;
        case Qt::Key_M:
            if (ctrl) _vm.ToggleCompactOverlayCommand()->execute();
            break;
        case Qt::Key_PageUp: _vm.SwitchToPreviousChapterCommand()->execute(); break;
        case Qt::Key_PageDown: _vm.SwitchToNextChapterCommand()->execute(); break;
        case Qt::Key_I: _vm.ToggleStatsOverlayCommand()->execute(); break;
        default: break;
    }
}

}  // namespace rz::app
