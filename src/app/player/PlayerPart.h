#pragma once

#include <memory>

#include "app/common/MediaSnapshot.h"

namespace rz::app {

class PlayerViewModel;

// One concern of a player view model (transport, tracks and sources, chapters and skipping, subtitle
// style, presentation, system media controls, keys; a danmaku layer plugs in the same way): its own
// state and logic over the view model's session, that is the client, the player, the window and the
// request. A part lives as long as its view model. The view model calls the hooks on the parts added
// with PlayerViewModel::AddPart.
class PlayerPart {
public:
    explicit PlayerPart(PlayerViewModel& vm) : _vm(vm) {}
    virtual ~PlayerPart() = default;
    PlayerPart(const PlayerPart&) = delete;
    PlayerPart& operator=(const PlayerPart&) = delete;

    // A request starts opening in the window.
    virtual void OnRequestOpening(const MediaSnapshotPtr& snapshot) { (void)snapshot; }
    // The player has begun to play the request's media.
    virtual void OnPlaybackStarted() {}
    // The playing position moved (seconds).
    virtual void OnPositionChanged(double position) { (void)position; }
    // The window closed; the session ends.
    virtual void OnDisposing() {}

protected:
    struct Alive {};
    PlayerViewModel& _vm;
    // Expires with the part: every resumption after an await checks it first.
    std::shared_ptr<Alive> _alive = std::make_shared<Alive>();
};

}  // namespace rz::app
