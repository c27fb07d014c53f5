#pragma once

class QQmlEngine;

namespace rz::app::ai {

// Registers the QML module "RarezoRurozo.Settings.AI" (once per process).
void InitializeAISettingsModule(QQmlEngine& engine);

}  // namespace rz::app::ai
