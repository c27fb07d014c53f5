#pragma once

class QQmlEngine;

namespace rz::app {

// Registers the module RarezoRurozo.DanmakuMatch (and the common module) with the engine.
void InitializeDanmakuMatchModule(QQmlEngine& engine);

}  // namespace rz::app
