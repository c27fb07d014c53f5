#pragma once

#include <QIcon>

namespace rz::app {

// The program's icon for its windows: the logo built into the program, or the installed theme icon
// "rarezorurozo" once AdoptThemeAppIcon has found it.
QIcon AppIcon();

// Looks "rarezorurozo" up in the icon theme (its index files and folders: several milliseconds, which
// no first frame waits for) and, when the theme has it, makes it the program's icon: the application's
// and that of every window still showing the built-in logo. True when the icon changed. GUI thread.
bool AdoptThemeAppIcon();

}  // namespace rz::app
