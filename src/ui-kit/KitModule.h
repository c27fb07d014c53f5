#pragma once

class QQmlEngine;
class QQuickWindow;

namespace rz::kit {

// Makes `import RarezoRurozo.Kit` work in the engine: registers the module's C++ types (once per
// process), adds the resource import path that holds its QML files and gives the engine its network
// access (NetworkAccess.h) unless it has its own, and its icon pictures (IconPictures.h); the style's
// button and menu labels read no markup (PlainLabels.h). The first call also bounds the windows'
// texture atlas (unless QSG_ATLAS_WIDTH/HEIGHT are set), and names the kit's style (UseKitStyle) when
// no style is named yet. Call before loading QML and showing a window.
void InitializeKit(QQmlEngine& engine);

// Names the program's one Qt Quick Controls style, RarezoRurozo.Style: Material, the style the kit's
// look is drawn in (its windows and dialogs set the style's theme and colours from `Theme`), with the
// text on an accent face in an ink that reads on it. A file that imports only
// QtQuick.Controls takes the style named here; with none named, Qt 6.4 takes the style of the first
// file loaded that imports one by name, else Fusion, so the look, and which styles' controls load,
// would follow the order the files load in. The program and the benchmarks call it before their
// first QML engine loads anything. Where the windows draw with Qt Quick's software renderer
// (`software`), the style is RarezoRurozo.SoftwareStyle: those controls as that renderer can draw
// them.
void UseKitStyle(bool software = false);

// Draws the window's scene without a depth buffer, as the program's windows are drawn. With one, Qt
// Quick clears, tests and writes a depth value for each pixel of each frame to sort its opaque items:
// on a software rasteriser that is about a twelfth of the rasterising of a scrolled card grid and a
// fifth of that of comments over the video, on a GPU next to nothing either way. The picture is the
// same (items are drawn in their order). Call before the window is first shown.
void DrawWithoutDepthBuffer(QQuickWindow& window);

}  // namespace rz::kit
