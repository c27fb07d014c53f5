/*
 * Links the player to the desktop's media controls and holds the screen saver off during playback.
 * Requests from the controls arrive as signals and run the view model's commands, while state,
 * timeline, navigation and metadata go out through the Update methods. Those updates do nothing
 * until Create has made the controls. The idle inhibitor does not depend on the controls and is
 * made the first time it is wanted.
 */
#include "app/player/PlayerSystemControls.h"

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

// A second call does nothing while controls exist; after Release a new set can be made. The
// lambdas hold only the view model, which is also the context object, so Qt drops the connections
// when it is destroyed.
void PlayerSystemControls::Create() {
    if (_mediaControls || !_vm._services.CreateMediaControls) return;
    _mediaControls = _vm._services.CreateMediaControls();
    if (!_mediaControls) return;
    auto* controls = _mediaControls.get();
    auto& vm = _vm;
    QObject::connect(controls, &IMediaControls::playPauseRequested, &vm, [&vm] { vm.PlayPauseCommand()->execute(); });
    // The command is a toggle, so a play or pause request first looks at what the player wants: a
    // play request must not pause a player that already wants to play.
    QObject::connect(controls, &IMediaControls::playRequested, &vm, [&vm] {
        if (vm._player && !vm._player->WantsToPlay()) vm.PlayPauseCommand()->execute();
    });
    QObject::connect(controls, &IMediaControls::pauseRequested, &vm, [&vm] {
        if (vm._player && vm._player->WantsToPlay()) vm.PlayPauseCommand()->execute();
    });
    QObject::connect(controls, &IMediaControls::nextRequested, &vm, [&vm] {
        if (vm.IsNextButtonEnabled()) vm.PlayNextCommand()->execute();
    });
    QObject::connect(controls, &IMediaControls::previousRequested, &vm, [&vm] {
        if (vm.IsPrevButtonEnabled()) vm.PlayPreviousCommand()->execute();
    });
}

void PlayerSystemControls::UpdateStatus() {
    if (_mediaControls && _vm._player) _mediaControls->SetPlaybackState(_vm._player->PlaybackState());
}

bool PlayerSystemControls::InhibitsIdle(MpvPlayerState state, bool held) {
    switch (state) {
    case MpvPlayerState::Playing: return true;
    case MpvPlayerState::Buffering:
    case MpvPlayerState::Seeking: return held;
    default: return false;
    }
}

void PlayerSystemControls::UpdateIdleInhibit() {
    auto* window = _vm._window.get();
    const auto state = _vm._player ? _vm._player->PlaybackState() : MpvPlayerState::Idle;
    // Read before the new value is set, because InhibitsIdle needs the hold as the last call left
    // it. With no inhibitor yet it is false, so a player that starts by buffering takes no hold
    // until it plays.
    const bool held = _idleInhibitor && _idleInhibitor->IsInhibited();
    const bool wanted = !_vm._disposing && !_vm._disposed && window && !window->IsClosed() && window->IsVisible() &&
                        !window->IsMinimized() && InhibitsIdle(state, held);
    if (!_idleInhibitor) {
        if (!wanted || !_vm._services.CreateIdleInhibitor) return;
        _idleInhibitor = _vm._services.CreateIdleInhibitor();
        if (!_idleInhibitor) return;
    }
    _idleInhibitor->SetInhibited(wanted);
}

void PlayerSystemControls::Release() {
    _mediaControls.reset();
    // Its destructor releases what it holds.
    _idleInhibitor.reset();
}

void PlayerSystemControls::UpdateNavigation(bool canGoNext, bool canGoPrevious) {
    if (!_mediaControls) return;
    _mediaControls->SetCanGoNext(canGoNext);
    _mediaControls->SetCanGoPrevious(canGoPrevious);
}

void PlayerSystemControls::UpdateTimeline() {
    if (_mediaControls && _vm._player) _mediaControls->SetTimeline(_vm._player->Position(), _vm._player->Duration());
}

void PlayerSystemControls::UpdateMetadata(const QString& id, const PlayerInformationUpdatedEventArgs& args) {
    if (!_mediaControls) return;
    // The cover is a variant: a string is used as it is, a URL is turned into text, and other
    // types give an empty art address.
    QString art = args.Cover.typeId() == QMetaType::QString ? args.Cover.toString() : QString();
    if (art.isEmpty() && args.Cover.typeId() == QMetaType::QUrl) art = args.Cover.toUrl().toString();
    _mediaControls->SetMetadata(id, Q(args.Title), Q(args.Subtitle.value_or("")), art);
}

}  // namespace rz::app
