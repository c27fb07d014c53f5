/*
 * Turns play, volume, speed and seek requests into calls to the player or its mpv client, and
 * turns the player's position reports into text, the end-of-media state and the next-item tip.
 * Nearly all state lives in the view model; kept here are the speed to return to after holding, a
 * pause asked for before the start, and the times of the last changes, by which the view model
 * clears its indicators. While the stream is lost, play, seek, resume and replay go to
 * RetryLostStreamAsync instead.
 */
#include "app/player/PlayerTransport.h"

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

// The call named inside the macro is the mpv client's method, even where a method here has the
// same name, as SetSpeedAsync does.
#define RZ_MPV(call) RZ_PART_MPV(call)

void PlayerTransport::OnPlayerPositionChanged() {
    if (!_vm._player) return;
    double position = _vm._player->Position();
    // A drag's preview stands while the drag lasts: the playback it paused can still report
    // positions (late, on a busy machine). It ends with the position after the drag's seek.
    if (_vm.IsPreviewProgressChanging() && _vm._previewEndsAtPosition) _vm.SetIsPreviewProgressChanging(false);
    _vm.SetPositionText(Q(core::FormatTimeSpan(position)));
    emit _vm.progressChanged(position);
    for (auto* chapter : _vm._chapterSkip.Chapters()) chapter->Follow(position);

    double duration = _vm._player->Duration();
    // A stream that waits for its server or was lost has not reached the end, wherever it stands;
    // nor has a file that played nothing since it opened (libmpv puts a file that fails past where
    // it opened at its end: the player then says what happened).
    bool streamReading = _vm._player->StreamStatus() == mpv::MpvStreamStatus::Reading;
    if (duration > 5 && streamReading && _vm._player->HasPlayedOn()) {
        // Cleared first and set again below if the position is still at the end, so seeking back
        // takes the end state away.
        if (_vm.IsEnd()) _vm.SetIsEnd(false);
        bool tip = Settings::ReadLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, false);
        double d = std::abs(position - duration);
        // With the tip on, the last 2 s count as the end; without it, the last 0.1 s. For 100 s of
        // media, position 98.5 gives d = 1.5: the tip is due if it is on, and nothing happens yet
        // if it is off.
        if ((tip && d < 2) || (!tip && d < 0.1)) {
            if (Settings::ReadLocalSetting<bool>(SettingNames::AutoPlayNext, true) && _vm.IsNextButtonEnabled()) {
                if (!tip) {
                    _vm.PlayNextCommand()->execute();
                } else if (!_vm.IsNextTipShown && !_vm.IsNextTipShownInThisMedia) {
                    // Set before the signal, so that further reports within the last 2 s don't ask
                    // for the tip again. InitializeAsync clears it for the next item.
                    _vm.IsNextTipShownInThisMedia = true;
                    emit _vm.requestShowNextTip();
                }
            } else {
                // Nothing follows by itself, by setting or because there is no next item: the
                // media shows as ended and the controls come back.
                _vm.SetIsEnd(true);
                _vm.SetIsControlsVisible(true);
            }
        } else if (d > 2 && _vm.IsNextTipShown) {
            emit _vm.requestHideNextTip();
        }
    }
    if (duration >= 5 && streamReading) _vm.CheckSkipCommand()->execute();
}

// Goes up by 5 and stops at the maximum. At 98 of 100 the target is 100 and is sent; at 100 the
// difference is 0, so neither the indicator nor the call follows.
QCoro::Task<> PlayerTransport::IncreaseVolumeAsync() {
    if (!_vm._player) co_return;
    double v = std::min(_vm.MaxVolume(), _vm._player->Volume() + 5);
    if (std::abs(v - _vm._player->Volume()) > 1) {
        _vm.markVolumeChanging();
        RZ_MPV(SetVolumeAsync(v));
    }
}

QCoro::Task<> PlayerTransport::DecreaseVolumeAsync() {
    if (!_vm._player) co_return;
    double v = std::max(0.0, _vm._player->Volume() - 5);
    if (std::abs(v - _vm._player->Volume()) > 1) {
        _vm.markVolumeChanging();
        RZ_MPV(SetVolumeAsync(v));
    }
}

QCoro::Task<> PlayerTransport::ChangeVolumeAsync(double v) {
    if (!_vm._player || v < 0 || std::abs(_vm._player->Volume() - v) < 1) co_return;
    RZ_MPV(SetVolumeAsync(v));
}

// Steps by 0.25 up to 3: a rate of 2.9 gives 3.0, and at 3.0 nothing is sent.
QCoro::Task<> PlayerTransport::IncreaseSpeedAsync() {
    if (!_vm._player) co_return;
    double s = std::min(3.0, _vm._player->PlaybackRate() + 0.25);
    if (std::abs(s - _vm._player->PlaybackRate()) > 0.01) {
        LastSpeedChangingTime = std::chrono::steady_clock::now();
        _vm.SetIsSpeedChanging(true);
        RZ_MPV(SetSpeedAsync(s));
    }
}

QCoro::Task<> PlayerTransport::DecreaseSpeedAsync() {
    if (!_vm._player) co_return;
    double s = std::max(0.1, _vm._player->PlaybackRate() - 0.25);
    if (std::abs(s - _vm._player->PlaybackRate()) > 0.01) {
        LastSpeedChangingTime = std::chrono::steady_clock::now();
        _vm.SetIsSpeedChanging(true);
        RZ_MPV(SetSpeedAsync(s));
    }
}

QCoro::Task<> PlayerTransport::TripleSpeedAsync() {
    if (!_vm._player || !_vm._player->IsPlaying()) co_return;
    // Read before the speed goes to 3, because RestoreSpeedAsync returns to this value.
    _lastSpeed = _vm._player->PlaybackRate();
    _vm.SetIsHoldingSpeedChanging(true);
    RZ_MPV(SetSpeedAsync(3));
}

QCoro::Task<> PlayerTransport::RestoreSpeedAsync() {
    if (!_vm._player || !_vm.IsHoldingSpeedChanging()) co_return;
    _vm.SetIsHoldingSpeedChanging(false);
    if (std::abs(_lastSpeed - _vm._player->PlaybackRate()) > 0.01) {
        double speed = _lastSpeed;
        RZ_MPV(SetSpeedAsync(speed));
    }
}

// Drops targets outside the media and moves of less than 2 s: from 50 s, 51 is ignored and 52 is
// sent.
QCoro::Task<> PlayerTransport::ChangePositionAsync(double p) {
    if (!_vm._player || p < 0 || p > _vm._player->Duration() || std::abs(_vm._player->Position() - p) < 2) co_return;
    RZ_MPV(SetCurrentPositionAsync(p));
}

QCoro::Task<> PlayerTransport::SkipBackwardAsync() {
    if (!_vm._player) co_return;
    double d = Settings::ReadLocalSetting<double>(SettingNames::StepBackwardSecond, 10);
    LastProgressChangingTime = std::chrono::steady_clock::now();
    _vm.SetIsProgressChanging(true);
    co_await ChangePositionAsync(std::max(0.0, _vm._player->Position() - d));
}

QCoro::Task<> PlayerTransport::SkipForwardAsync() {
    if (!_vm._player) co_return;
    double d = Settings::ReadLocalSetting<double>(SettingNames::StepForwardSecond, 30);
    LastProgressChangingTime = std::chrono::steady_clock::now();
    _vm.SetIsProgressChanging(true);
    // Stops 1 s short of the end, so that a skip doesn't itself finish the item: 80 + 30 in 100 s
    // of media goes to 99.
    co_await ChangePositionAsync(std::min(_vm._player->Position() + d, _vm._player->Duration() - 1));
}

QCoro::Task<> PlayerTransport::PlayPauseAsync() {
    if (!_vm._player || _vm._player->PlaybackState() == MpvPlayerState::Idle) co_return;
    // Checked before the playing state: a lost stream has to be opened again, resuming it is not
    // enough.
    if (_vm.IsStreamLost()) {
        co_await _vm.RetryLostStreamAsync();
    } else if (_vm._player->WantsToPlay()) {
        // Also while it waits for data: the wait stops counting towards a lost stream.
        co_await PauseByUserAsync();
    } else if (_vm._player->IsStopped()) {
        co_await Await(_vm._player->ReplayAsync());
    } else {
        co_await ResumeByUserAsync();
    }
}

QCoro::Task<> PlayerTransport::PauseByUserAsync() {
    if (!_vm._player) co_return;
    // Playback resumes by itself once the file is ready; this flag makes
    // OnPlaybackInitializedAsync leave it paused.
    if (!_vm._player->IsPlaybackInitialized()) PausedBeforeStart = true;
    RZ_MPV(PauseAsync());
}

QCoro::Task<> PlayerTransport::ResumeByUserAsync() {
    PausedBeforeStart = false;
    RZ_MPV(ResumeAsync());
}

QCoro::Task<> PlayerTransport::ToggleStatsOverlayAsync() {
    if (!_vm._player || !_vm._client) co_return;
    try {
        auto client = _vm._client;
        auto work = [client] { return client->ToggleStatsOverlayAsync(); };
        co_await kit::background(work);
        // Flipped after the call came back, so a toggle that throws leaves the flag as it was.
        _vm.SetIsStatsOverlayShown(!_vm.IsStatsOverlayShown());
    } catch (const std::exception& e) {
        _vm._log->error("Failed to toggle stats overlay. {}", e.what());
    }
}

QCoro::Task<> PlayerTransport::SendKeyAsync(std::string key) {
    if (!_vm._player || !_vm._client) co_return;
    try {
        auto client = _vm._client;
        auto work = [client, key] { return client->SendKeyPressAsync(key); };
        co_await kit::background(work);
    } catch (const std::exception& e) {
        _vm._log->error("Failed to send key: {} {}", key, e.what());
    }
}

QCoro::Task<> PlayerTransport::SetSpeedAsync(double speed) {
    if (!_vm._player || !_vm._player->IsPlaybackInitialized()) co_return;
    RZ_MPV(SetSpeedAsync(speed));
}

QCoro::Task<> PlayerTransport::SetVolumeAsync(double volume) {
    if (!_vm._player) co_return;
    RZ_MPV(SetVolumeAsync(volume));
}

QCoro::Task<> PlayerTransport::SeekAsync(double position) {
    if (!_vm._player) co_return;
    position = SeekTarget(position, _vm._player->Duration());
    if (_vm.IsNextTipShown) _vm.HideNextTipCommand()->execute();
    std::optional<double> at = position;
    // Three ways to the position: a lost stream opens again there, ended media replays from there,
    // and otherwise the running file seeks.
    if (_vm.IsStreamLost()) co_await _vm.RetryLostStreamAsync(at);
    else if (_vm._player->PlaybackState() == MpvPlayerState::End) co_await Await(_vm._player->ReplayAsync(position));
    else RZ_MPV(SetCurrentPositionAsync(position));
}

QCoro::Task<> PlayerTransport::PauseAsync() { co_await PauseByUserAsync(); }

QCoro::Task<> PlayerTransport::ResumeAsync() {
    if (_vm.IsStreamLost()) co_await _vm.RetryLostStreamAsync();
    else if (_vm._player) co_await ResumeByUserAsync();
}

QCoro::Task<> PlayerTransport::ReplayAsync() {
    // After a lost stream the file did not end: it goes on where it played last.
    if (_vm.IsStreamLost()) co_await _vm.RetryLostStreamAsync();
    else if (_vm._player) co_await Await(_vm._player->ReplayAsync());
}

QCoro::Task<> PlayerTransport::SeekAndResumeAsync(double position) {
    if (!_vm._player) co_return;
    auto alive = std::weak_ptr<Alive>(_alive);
    RZ_MPV(SetCurrentPositionAsync(position));
    // The object can go while the seek is awaited, so the weak token is checked before the resume
    // uses any member.
    if (alive.expired()) co_return;
    RZ_MPV(ResumeAsync());
}

}  // namespace rz::app
