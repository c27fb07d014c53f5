#pragma once

#include <QIcon>

namespace rz::app {

// The program's icon for its windows: the installed theme icon "rarezorurozo", else the logo built
// into the program.
QIcon AppIcon();

}  // namespace rz::app
