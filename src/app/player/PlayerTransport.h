#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "app/player/PlayerPart.h"

namespace rz::app {

// Transport and seeking: play and pause, volume, speed, position and the end of the media, with
// the indicators that show a change for a moment.
class PlayerTransport : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    QCoro::Task<> IncreaseVolumeAsync();
    QCoro::Task<> DecreaseVolumeAsync();
    QCoro::Task<> ChangeVolumeAsync(double volume);
    QCoro::Task<> IncreaseSpeedAsync();
    QCoro::Task<> DecreaseSpeedAsync();
    // Holding: three times the speed until RestoreSpeedAsync.
    QCoro::Task<> TripleSpeedAsync();
    QCoro::Task<> RestoreSpeedAsync();
    QCoro::Task<> ChangePositionAsync(double position);
    QCoro::Task<> SkipBackwardAsync();
    QCoro::Task<> SkipForwardAsync();
    QCoro::Task<> PlayPauseAsync();
    QCoro::Task<> ToggleStatsOverlayAsync();
    QCoro::Task<> SendKeyAsync(std::string key);
    QCoro::Task<> SetSpeedAsync(double speed);
    QCoro::Task<> SetVolumeAsync(double volume);
    // Seeks to the position; after the end of the media, replays from it.
    QCoro::Task<> SeekAsync(double position);
    QCoro::Task<> PauseAsync();
    QCoro::Task<> ResumeAsync();
    QCoro::Task<> ReplayAsync();
    QCoro::Task<> SeekAndResumeAsync(double position);
    // The position moved: texts, the end of the media (next item, its tip) and the skip check.
    void OnPlayerPositionChanged();

    std::optional<std::chrono::steady_clock::time_point> LastVolumeChangingTime, LastProgressChangingTime,
        LastSpeedChangingTime;
    // The user paused before the file's playback began: it stays paused once it begins.
    bool PausedBeforeStart = false;

private:
    QCoro::Task<> PauseByUserAsync();
    QCoro::Task<> ResumeByUserAsync();

    double _lastSpeed = 1;
};

}  // namespace rz::app
