/*
 * Adapts the desktop's media controls to the IMediaControls interface in both directions. Requests
 * from the desktop come in as signals and leave as the interface's own signals, while the setters
 * pass the player's data down unchanged. Only the playback state is translated, from the player's
 * states to three.
 */
#include "app/player/PlayerMediaControls.h"

#include <stdexcept>

namespace rz::app {

// Null here means the desktop offers no controls, so the caller must check the result before using
// it.
std::unique_ptr<PlayerMediaControls> PlayerMediaControls::Create() {
    auto controls = platform::SystemMediaControls::Create();
    if (!controls) return nullptr;
    return std::make_unique<PlayerMediaControls>(std::move(controls));
}

PlayerMediaControls::PlayerMediaControls(std::unique_ptr<platform::SystemMediaControls> controls)
    : _controls(std::move(controls)) {
    // The setters and Controls() dereference the pointer unchecked; refusing null here is what
    // allows that.
    if (!_controls) throw std::invalid_argument("controls");
    using C = platform::SystemMediaControls;
    connect(_controls.get(), &C::playPauseRequested, this, &IMediaControls::playPauseRequested);
    connect(_controls.get(), &C::playRequested, this, &IMediaControls::playRequested);
    connect(_controls.get(), &C::pauseRequested, this, &IMediaControls::pauseRequested);
    connect(_controls.get(), &C::nextRequested, this, &IMediaControls::nextRequested);
    connect(_controls.get(), &C::previousRequested, this, &IMediaControls::previousRequested);
}

PlayerMediaControls::~PlayerMediaControls() = default;

void PlayerMediaControls::SetPlaybackState(mpv::MpvPlayerState state) {
    using S = mpv::MpvPlayerState;
    using P = platform::MediaPlaybackStatus;
    // Playback that waits for its data (or a seek) plays as soon as it can: only the user pauses.
    const bool playing = state == S::Playing || state == S::Buffering || state == S::Seeking;
    // Seeking gives Playing and Paused stays Paused; what remains, such as Idle or End, gives
    // Stopped.
    _controls->SetPlaybackStatus(playing ? P::Playing : state == S::Paused ? P::Paused : P::Stopped);
}

void PlayerMediaControls::SetCanGoNext(bool value) { _controls->SetCanGoNext(value); }

void PlayerMediaControls::SetCanGoPrevious(bool value) { _controls->SetCanGoPrevious(value); }

void PlayerMediaControls::SetMetadata(const QString& id, const QString& title, const QString& subtitle,
                                      const QString& artUrl) {
    _controls->SetMetadata(id, title, subtitle, artUrl);
}

void PlayerMediaControls::SetTimeline(double position, double duration) { _controls->SetTimeline(position, duration); }

}  // namespace rz::app
