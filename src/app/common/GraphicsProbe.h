#pragma once

#include <QString>

namespace rz::app {

// What decides how the windows draw.
struct GraphicsFacts {
    QString Platform;              // the Qt platform plugin's name ("xcb", "wayland", ...)
    bool BackendAsked = false;     // QT_QUICK_BACKEND or QSG_RHI_BACKEND set: the user's choice stands
    bool SoftwareOpenGL = false;   // LIBGL_ALWAYS_SOFTWARE set to anything but "0" or empty
    bool DirectRendering = false;  // the X server offers clients an OpenGL driver (DRI3, DRI2 or NV-GLX)
};

// Whether Qt Quick's own software renderer draws the windows instead of OpenGL: on X11 when the only
// OpenGL is Mesa's software rasteriser (an X server without direct rendering, as Xvfb, Xvnc or a
// machine without a graphics driver, or LIBGL_ALWAYS_SOFTWARE), which costs more CPU and memory for
// the same pictures (its shader compiler alone is tens of MiB). Elsewhere OpenGL stays.
bool DrawsInSoftware(const GraphicsFacts& facts);
// The facts of this process and display (GUI thread, after the application object is made).
GraphicsFacts ReadGraphicsFacts();
// Sets Qt Quick's graphics API as DrawsInSoftware(ReadGraphicsFacts()) says; before the first window.
// Returns whether the windows draw in software.
bool ChooseSceneGraph();

// The first Qt Quick window asks whether OpenGL may render on a thread of its own, which loads the
// OpenGL driver and makes a throwaway context: tens of milliseconds in which the window's QML could
// load. StartGraphicsProbe asks it on a thread of its own (X11 and the OpenGL scene graph only, once);
// WaitForGraphicsProbe waits for that answer and must run before any Qt Quick window is made and
// before the application object goes. Both are for the GUI thread; waiting with no probe returns.
void StartGraphicsProbe();
void WaitForGraphicsProbe();

}  // namespace rz::app
