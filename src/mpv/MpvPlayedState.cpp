#include "mpv/MpvPlayedState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rz::mpv {

void MpvPlayedState::Open(double start, bool keepPlayed) {
    _phase = Phase::Opened;
    _target = start;
    if (!keepPlayed) _kept = start;
    _awaitTarget = false;
    _last = start;
    _endedUnplayed = false;
}

void MpvPlayedState::SeekAsked() {
    if (_phase == Phase::Lost || _phase == Phase::Opened) return;
    _phase = Phase::SeekAsked;
    _awaitTarget = true;
}

void MpvPlayedState::Restarted() {
    if (_phase != Phase::Opened && _phase != Phase::SeekAsked) return;
    _phase = _phase == Phase::Opened ? Phase::Restarted : Phase::SeekServed;
    // No position came between the seek and its restart: it went where playback restarts.
    if (std::exchange(_awaitTarget, false)) _target = None;
}

void MpvPlayedState::Position(double position, bool playing) {
    if (!std::isfinite(position)) return;
    switch (_phase) {
        case Phase::SeekAsked:
            if (std::exchange(_awaitTarget, false)) _target = position;
            break;
        case Phase::Restarted:
        case Phase::SeekServed:
            if (std::isnan(_target)) _target = position;
            if (position > _target + Step) {
                // libmpv went past what was asked for (it shows the last frame of a file that fails
                // there): the restart served nothing.
                _phase = _phase == Phase::Restarted ? Phase::Opened : Phase::SeekAsked;
            } else if (playing && position >= _target && position > _last) {
                // Short of the target, it plays what lies before (a keyframe, the last frame it could
                // read): only from the target on did what was asked for play.
                _kept = position;
                _phase = Phase::Forward;
            }
            break;
        case Phase::Forward:
        case Phase::Waiting:
            if (std::abs(position - _last) > Step) {
                _phase = Phase::SeekAsked;
                _target = position;
                _awaitTarget = false;
            } else if (playing && position > _last) {
                _kept = std::max(_kept, position);
                _phase = Phase::Forward;
            }
            break;
        case Phase::Opened:
        case Phase::Ended:
        case Phase::Lost:
            break;
    }
    _last = position;
}

void MpvPlayedState::Waiting() {
    if (_phase == Phase::Forward) _phase = Phase::Waiting;
}

void MpvPlayedState::End(double duration) {
    if (_phase == Phase::Ended || _phase == Phase::Lost) return;
    // Nothing to tell an early end by.
    if (!(duration > Step)) {
        _phase = Phase::Ended;
        return;
    }
    // A file read whole that ends early while playing forward is cut short as a stream is: its last
    // frame would stand with nothing said, and a play would start it anew.
    const bool wentOn = _phase == Phase::Forward || _phase == Phase::Waiting;
    _phase = wentOn && Near(_kept, duration) ? Phase::Ended : Phase::Lost;
    _endedUnplayed = !wentOn;
}

void MpvPlayedState::Lost() {
    _phase = Phase::Lost;
}

const char* MpvPlayedState::Name(Phase phase) {
    switch (phase) {
        case Phase::Opened:
            return "opened";
        case Phase::Restarted:
            return "restarted";
        case Phase::SeekAsked:
            return "seek asked";
        case Phase::SeekServed:
            return "seek served";
        case Phase::Forward:
            return "playing forward";
        case Phase::Waiting:
            return "waiting";
        case Phase::Ended:
            return "ended";
        case Phase::Lost:
            return "lost";
    }
    return "?";
}

}  // namespace rz::mpv
