#pragma once

#include "app/danmaku/DanmakuSelectorViewModel.h"

namespace rz::app {

// The program's danmaku sources by service: dandanplay reading its settings at every request, and
// Bilibili through the account, which opens on first use only.
DanmakuSelectorViewModel::SearcherOf StandardDanmakuSearchers();

}  // namespace rz::app
