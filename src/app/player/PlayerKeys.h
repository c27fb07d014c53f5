#pragma once

#include <Qt>

#include "app/player/PlayerPart.h"

namespace rz::app {

// Key handling of the player window: a released key becomes a player command.
class PlayerKeys : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    // A key release in the window (Qt key and modifiers).
    void OnKeyUp(int key, Qt::KeyboardModifiers modifiers);
};

}  // namespace rz::app
