#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the QML module RarezoRurozo.Library with the engine's process (once).
void InitializeLibraryModule(QQmlEngine& engine);

}  // namespace rz::app
