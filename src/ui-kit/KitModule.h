#pragma once

class QQmlEngine;

namespace rz::kit {

// Makes `import RarezoRurozo.Kit` work in the engine: registers the module's C++ types (once per
// process), adds the resource import path that holds its QML files and gives the engine its network
// access (NetworkAccess.h) unless it has its own and its icon pictures (IconPictures.h). Call before loading QML.
void InitializeKit(QQmlEngine& engine);

}  // namespace rz::kit
