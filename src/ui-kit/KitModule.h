#pragma once

class QQmlEngine;

namespace rz::kit {

// Makes `import RarezoRurozo.Kit` work in the engine: registers the module's C++ types (once per
// process), adds the resource import path that holds its QML files and gives the engine its network
// access (NetworkAccess.h) unless it has its own, and its icon pictures (IconPictures.h). The first
// call also bounds the windows' texture atlas (unless QSG_ATLAS_WIDTH/HEIGHT are set). Call before
// loading QML and showing a window.
void InitializeKit(QQmlEngine& engine);

}  // namespace rz::kit
