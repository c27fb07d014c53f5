#pragma once

#include <memory>

#include <QString>

#include "app/player/IMediaControls.h"
#include "app/player/PlayerPart.h"
#include "mpv/MpvEnums.h"
#include "platform/IdleInhibitor.h"

namespace rz::app {

struct PlayerInformationUpdatedEventArgs;

// The system media controls (MPRIS): created with the first client, told the state, the item and
// whether there is a next and a previous item; their requests become player commands. Also holds
// the screen saver off while the shown window plays.
class PlayerSystemControls : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    // Creates the controls once, when the services give them.
    void Create();
    void UpdateStatus();
    void UpdateNavigation(bool canGoNext, bool canGoPrevious);
    // The player's position and duration.
    void UpdateTimeline();
    // The connector's texts and cover of what plays.
    void UpdateMetadata(const QString& id, const PlayerInformationUpdatedEventArgs& args);
    // Inhibits idle while playing in a window that is shown and not minimised; releases otherwise.
    void UpdateIdleInhibit();
    // Whether the player's state holds the screen saver off, given whether it is held now: playing
    // holds it; a moment of buffering or seeking keeps what is held, so a seek while paused takes
    // nothing and one while playing drops nothing.
    static bool InhibitsIdle(mpv::MpvPlayerState state, bool held);
    void Release();

    IMediaControls* Controls() const { return _mediaControls.get(); }

private:
    std::unique_ptr<IMediaControls> _mediaControls;
    std::unique_ptr<platform::IdleInhibitor> _idleInhibitor;
};

}  // namespace rz::app
