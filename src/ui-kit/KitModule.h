#pragma once

class QQmlEngine;

namespace rz::kit {

// Makes `import RarezoRurozo.Kit` work in the engine: registers the module's C++ types (once per
// process) and adds the resource import path that holds its QML files. Call before loading QML.
void InitializeKit(QQmlEngine& engine);

}  // namespace rz::kit
