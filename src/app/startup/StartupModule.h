#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the QML module RarezoRurozo.Startup with the engine's process (once).
void InitializeStartupModule(QQmlEngine& engine);

}  // namespace rz::app
