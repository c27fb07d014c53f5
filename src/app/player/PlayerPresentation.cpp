/*
 * Keeps the player window, the main window and the player's full screen and compact overlay states
 * in step. ShowPlayerWindow creates and shows the window, applying the saved theme and presenter
 * mode the first time. After that the toggles ask the player for a mode, and the Check methods
 * bring the window to what the player reports. When the window is destroyed, the main window comes
 * back or closes too, and the view model is disposed.
 */
#include "app/player/PlayerPresentation.h"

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

void PlayerPresentation::CreateWindow() {
    // The window is made once and then reused. Without a factory, or when it returns null, _window
    // stays null, which is why the other methods test it.
    if (!_vm._window && _vm._services.CreateWindow) {
        _vm._window = _vm._services.CreateWindow();
        if (_vm._window) {
            // The view model is the context object, so the connection ends with it. The returned
            // task is not awaited: the coroutine starts at once and runs on by itself.
            QObject::connect(_vm._window.get(), &IPlayerWindow::destroying, &_vm, [this] { OnWindowDestroyingAsync(); });
            QObject::connect(_vm._window.get(), &IPlayerWindow::sizeChanged, &_vm, [this](QSize size) {
                bool vertical = size.height() > size.width();
                // Only a change of orientation moves the subtitles back: going from 1280x720 to
                // 1000x800 stays horizontal and keeps their positions.
                if (vertical == _vm.IsVerticalScreen()) return;
                _vm.SetIsVerticalScreen(vertical);
                _vm.ResetSubtitlePositionCommand()->execute();
                _vm.ResetSecondarySubtitlePositionCommand()->execute();
            });
            QObject::connect(_vm._window.get(), &IPlayerWindow::shownChanged, &_vm,
                             [this] { _vm._systemControls.UpdateIdleInhibit(); });
            QObject::connect(_vm._window.get(), &IPlayerWindow::keyReleased, &_vm,
                    [this](int key, int modifiers) { _vm._keys.OnKeyUp(key, Qt::KeyboardModifiers(modifiers)); });
            QObject::connect(_vm._window.get(), &IPlayerWindow::extraButtonReleased, &_vm, [this] {
                if (_vm.UseIntegrationOperation()) _vm.BackCommand()->execute();
            });
        }
    }
}

void PlayerPresentation::ShowPlayerWindow() {
    CreateWindow();
    if (!_vm._window || _vm._window->IsClosed() || _vm._disposing) return;
    bool hideMain = Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false);
    if (hideMain && _vm._services.HideMainWindow) {
        // The player takes the main window's place.
        if (auto geometry = _vm._services.HideMainWindow()) _vm._window->SetFrameGeometry(*geometry);
    }
    if (!_vm._window->IsVisible()) _vm._window->Show(!hideMain && !_vm._player);
    // Done once, so a later request in the same window keeps the mode it is in instead of
    // returning to the saved one. The theme is read before SetViewModel, so the window gets a view
    // model that already has it.
    if (!_uiElementSet) {
        _elementTheme = Settings::ReadLocalSetting<kit::ElementTheme>(SettingNames::AppTheme, kit::ElementTheme::Default);
        emit _vm.elementThemeChanged();
        _vm._window->SetViewModel(&_vm);
        _uiElementSet = true;
        auto mode = Settings::ReadLocalSetting<PlayerPresenterMode>(SettingNames::PlayerPresenterMode,
                                                                     PlayerPresenterMode::Default);
        if (mode == PlayerPresenterMode::FullScreen) _vm._window->EnterFullScreen();
        else if (mode == PlayerPresenterMode::CompactOverlay) _vm._window->EnterCompactOverlay();
    }
    auto size = _vm._window->OuterSize();
    bool overlapped = _vm._window->Presenter() == WindowPresenterKind::Overlapped;
    // A square overlapped window, say 800x800, counts as vertical here; with another presenter the
    // height must exceed the width.
    _vm.SetIsVerticalScreen(overlapped ? size.height() >= size.width() : size.height() > size.width());
    CheckBlackBackgroundVisible();
}

QCoro::Task<> PlayerPresentation::OnWindowDestroyingAsync() {
    bool integration = _vm.UseIntegrationOperation();
    // Must come before DisposeAsync, because ShowMainWindow takes the player window's frame for
    // the main window.
    if (Settings::ReadLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, false) && !integration) ShowMainWindow();
    // Copied before the await, like the integration flag, so that the code after disposal needs
    // neither the part nor the view model.
    auto close = _vm._services.CloseMainWindow;
    co_await _vm.DisposeAsync();
    // In integrated mode the player stood in for the main window: closing it closes both.
    if (integration && close) close();
}

void PlayerPresentation::ShowMainWindow() {
    if (!_vm._services.ShowMainWindow) return;
    std::optional<QRect> geometry;
    // Only a normal window's frame is handed over; a maximized, full screen or compact one would
    // give the main window a size that is not meant for it. Without a frame the service gets
    // nullopt.
    if (_vm._window && !_vm._window->IsMaximized() && _vm._window->Presenter() == WindowPresenterKind::Overlapped) {
        QRect frame = _vm._window->FrameGeometry();
        if (!frame.isEmpty()) geometry = frame;
    }
    _vm._services.ShowMainWindow(geometry);
}

// The player's flag decides and the window follows. When both agree nothing happens, so repeated
// calls do no harm.
void PlayerPresentation::CheckFullScreen() {
    if (!_vm._window || !_vm._client || _vm._window->IsClosed() || !_vm._player) return;
    bool windowFull = _vm._window->Presenter() == WindowPresenterKind::FullScreen;
    if (_vm._player->IsFullScreen() && !windowFull) _vm._window->EnterFullScreen();
    else if (!_vm._player->IsFullScreen() && windowFull) _vm._window->ExitFullScreen();
}

void PlayerPresentation::CheckCompactOverlay() {
    if (!_vm._window || _vm._window->IsClosed() || !_vm._player) return;
    bool windowCompact = _vm._window->Presenter() == WindowPresenterKind::CompactOverlay;
    if (_vm._player->IsCompactOverlay() && !windowCompact) _vm._window->EnterCompactOverlay();
    else if (!_vm._player->IsCompactOverlay() && windowCompact) _vm._window->ExitCompactOverlay();
}

// The opposite direction to the Check methods: the window's present mode is told to the player. An
// overlapped window sends nothing.
QCoro::Task<> PlayerPresentation::ResetPlayerPresenterModeAsync() {
    if (!_vm._window || _vm._window->IsClosed()) co_return;
    auto presenter = _vm._window->Presenter();
    if (presenter == WindowPresenterKind::FullScreen) RZ_MPV(SetFullScreenStateAsync(true));
    else if (presenter == WindowPresenterKind::CompactOverlay) RZ_MPV(SetCompactOverlayStateAsync(true));
}

void PlayerPresentation::CheckBlackBackgroundVisible() {
    const bool initialized = _vm._player && _vm._player->IsPlaybackInitialized();
    if (initialized) _videoShown = true;
    // Once a file has played, the cover hides its last frame while the player is not playing. Before
    // the player's first frame the video is black, and a cover would keep that frame hidden for
    // another round through the event loop and another frame: libmpv draws it before it says that
    // playback started.
    const bool error = !_vm.ErrorMessage().isEmpty();
    // First opening without an error: not initialized, _videoShown false, so no cover. After a
    // file has played and stopped, _videoShown is still true and the cover appears. While playback
    // is initialized, only an error brings it up.
    _vm.SetIsBlackBackgroundVisible(initialized ? error : error || _videoShown);
}

void PlayerPresentation::CheckBottomProgressBarVisible() {
    if (_vm.IsControlsVisible()) _vm.SetIsBottomProgressBarVisible(false);
    else _vm.SetIsBottomProgressBarVisible(Settings::ReadLocalSetting<bool>(SettingNames::IsBottomProgressBarVisible, true));
}

QCoro::Task<> PlayerPresentation::ToggleFullScreenAsync() {
    if (!_vm._player) co_return;
    if (_vm.IsExtraPanelVisible()) _vm.SetIsExtraPanelVisible(false);
    // Read here, on the UI thread, and copied into the work that the macro runs on the pool.
    bool value = !_vm._player->IsFullScreen();
    RZ_MPV(SetFullScreenStateAsync(value));
}

QCoro::Task<> PlayerPresentation::ToggleCompactOverlayAsync() {
    if (!_vm._player) co_return;
    if (_vm.IsExtraPanelVisible()) _vm.SetIsExtraPanelVisible(false);
    bool value = !_vm._player->IsCompactOverlay();
    RZ_MPV(SetCompactOverlayStateAsync(value));
}

QCoro::Task<> PlayerPresentation::BackToDefaultModeAsync() {
    if (!_vm._player) co_return;
    // While connecting or loading, the window leaves its mode directly, without waiting for the
    // player to report a change.
    if ((_vm.IsConnecting() || _vm._player->IsLoading()) && _vm._window) {
        if (_vm._window->Presenter() == WindowPresenterKind::FullScreen) _vm._window->ExitFullScreen();
        else if (_vm._window->Presenter() == WindowPresenterKind::CompactOverlay) _vm._window->ExitCompactOverlay();
    }
    // One layer per call: with the extra panel open in full screen, the first call closes the
    // panel and the next one asks the player to leave full screen.
    if (_vm.IsExtraPanelVisible()) _vm.SetIsExtraPanelVisible(false);
    else if (_vm._player->IsFullScreen()) RZ_MPV(SetFullScreenStateAsync(false));
    else if (_vm._player->IsCompactOverlay()) RZ_MPV(SetCompactOverlayStateAsync(false));
}

void PlayerPresentation::Back() {
    // Cleared before Close, since OnWindowDestroyingAsync reads the flag: going back then leads to
    // the main window instead of closing it along with the player.
    if (_vm.UseIntegrationOperation()) _vm.SetUseIntegrationOperation(false);
    if (_vm._window) _vm._window->Close();
}

void PlayerPresentation::UpdateTheme(kit::ElementTheme theme) {
    // Without a window the theme is not kept; the first ShowPlayerWindow reads it from the
    // settings.
    if (!_vm._window) return;
    _vm.SetProperty(_elementTheme, theme, &PlayerViewModel::elementThemeChanged);
}

}  // namespace rz::app
