import QtQuick
import Qt5Compat.GraphicalEffects

// The effects module's DropShadow under the kit's name. The lint leaves this file out: Qt 6.4's linter
// warns on a direct import of the module (its private part ships no type file), and the files that
// use this type see the module only through it. A window loads the module with its first user.
DropShadow {}
