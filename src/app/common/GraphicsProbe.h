#pragma once

namespace rz::app {

// The first Qt Quick window asks whether OpenGL may render on a thread of its own, which loads the
// OpenGL driver and makes a throwaway context: tens of milliseconds in which the window's QML could
// load. StartGraphicsProbe asks it on a thread of its own (X11 and the OpenGL scene graph only, once);
// WaitForGraphicsProbe waits for that answer and must run before any Qt Quick window is made and
// before the application object goes. Both are for the GUI thread; waiting with no probe returns.
void StartGraphicsProbe();
void WaitForGraphicsProbe();

}  // namespace rz::app
