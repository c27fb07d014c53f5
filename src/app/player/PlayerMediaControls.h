#pragma once

#include <memory>

#include "app/player/IMediaControls.h"
#include "platform/SystemMediaControls.h"

namespace rz::app {

// The player's media controls on the desktop's system media controls (MPRIS 2).
class PlayerMediaControls : public IMediaControls {
    Q_OBJECT
public:
    // Null when the system media controls are not available: the player runs without.
    static std::unique_ptr<PlayerMediaControls> Create();
    explicit PlayerMediaControls(std::unique_ptr<platform::SystemMediaControls> controls);
    ~PlayerMediaControls() override;

    // Buffering shows as paused.
    void SetPlaybackState(mpv::MpvPlayerState state) override;
    void SetCanGoNext(bool value) override;
    void SetCanGoPrevious(bool value) override;
    void SetMetadata(const QString& id, const QString& title, const QString& subtitle, const QString& artUrl) override;
    void SetTimeline(double position, double duration) override;

    platform::SystemMediaControls& Controls() const { return *_controls; }

private:
    std::unique_ptr<platform::SystemMediaControls> _controls;
};

}  // namespace rz::app
