#pragma once

// One entry of a danmaku source's search result or child list, kept with the sources.
#include "app/common/models/DanmakuCache.h"
#include "danmaku/sources/DanmakuMedia.h"

namespace rz::app {
using danmaku::DanmakuMedia;
}  // namespace rz::app
