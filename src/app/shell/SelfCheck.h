#pragma once

namespace rz::app {

// Under RZ_SELF_CHECK, checks that the program finds what it needs beside itself or where it is
// installed: its strings, its icons (the SVG pictures and the drawn ones), the thumbnail helper, the
// Bilibili wire library, the Qt QML modules its QML imports (qml-modules.txt beside the assets) and
// the libraries it opens on first use. Prints a line a check to standard output ("self-check:
// <what>: ok" or what is missing) and returns whether all passed; the install test runs the
// installed program so (with RZ_EXIT_AFTER_FIRST_FRAME, which also loads its QML).
bool RunSelfCheck();

}  // namespace rz::app
