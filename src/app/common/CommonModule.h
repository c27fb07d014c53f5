#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the QML module "RarezoRurozo.Common" (and the kit it builds on) with an engine. Types
// are registered once per process; the import path is added to each engine.
void InitializeCommonModule(QQmlEngine& engine);

}  // namespace rz::app
