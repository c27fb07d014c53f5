#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the QML module "RarezoRurozo.Settings" (and the modules it imports) with the engine.
void InitializeSettingsModule(QQmlEngine& engine);

}  // namespace rz::app
