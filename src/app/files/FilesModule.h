#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the QML module RarezoRurozo.Files with the engine's process (once).
void InitializeFilesModule(QQmlEngine& engine);

}  // namespace rz::app
