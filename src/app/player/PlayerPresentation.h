#pragma once

#include <qcoro/qcorotask.h>

#include "app/player/PlayerPart.h"
#include "ui-kit/ElementTheme.h"

namespace rz::app {

// Presentation: the player window and its modes (full screen, compact overlay), the hand-over with
// the main window, the black background, the bottom progress bar and the theme of the content.
class PlayerPresentation : public PlayerPart {
public:
    using PlayerPart::PlayerPart;

    // Makes the window once, empty and hidden.
    void CreateWindow();
    // Creates the window on first use and shows it in the saved mode.
    void ShowPlayerWindow();
    QCoro::Task<> OnWindowDestroyingAsync();
    void ShowMainWindow();
    // The window follows the player's full-screen and compact-overlay states.
    void CheckFullScreen();
    void CheckCompactOverlay();
    // The player follows the window's mode after a load.
    QCoro::Task<> ResetPlayerPresenterModeAsync();
    void CheckBlackBackgroundVisible();
    void CheckBottomProgressBarVisible();
    QCoro::Task<> ToggleFullScreenAsync();
    QCoro::Task<> ToggleCompactOverlayAsync();
    QCoro::Task<> BackToDefaultModeAsync();
    void Back();
    void UpdateTheme(kit::ElementTheme theme);

    kit::ElementTheme ElementTheme() const { return _elementTheme; }

private:
    friend class PlayerViewModel;
    bool _uiElementSet = false;
    bool _videoShown = false;  // a file of this player has played: its frame may be on screen
    kit::ElementTheme _elementTheme = kit::ElementTheme::Default;
};

}  // namespace rz::app
