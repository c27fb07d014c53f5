#pragma once

#include <functional>
#include <memory>

#include "platform/TrayMenu.h"

class QMenu;
class QObject;
class QQmlEngine;

namespace rz::app {

// What the tray's entries do: Show (and a click on the icon) and Exit.
struct TrayActions {
    std::function<void()> Show;
    std::function<void()> Exit;
};

// The program's tray icon with its menu, in the theme of the engine's windows (dark or light as
// they turn). Throws as TrayMenu does, and std::runtime_error when the icon's file cannot be read.
std::unique_ptr<platform::TrayMenu> MakeAppTray(QQmlEngine& engine, TrayActions actions);

// The kit's Theme singleton of the engine (the windows' colours); null when the kit is not there.
QObject* KitTheme(QQmlEngine& engine);
// The tray menu's colours from the theme: its raised surface and text, the accent under the pointer.
platform::TrayMenuColors TrayMenuColorsOf(const QObject& theme);
// Paints the menu in the theme's colours now and again whenever the theme turns dark or light.
void FollowTheme(QMenu& menu, QObject& theme);

}  // namespace rz::app
