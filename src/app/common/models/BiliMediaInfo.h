#pragma once

// The Bilibili records a danmaku link keeps as its source, kept with the danmaku sources.
#include "danmaku/sources/BiliRecords.h"

namespace rz::app {
using danmaku::BiliMediaInfo;
using danmaku::BiliSeasonInfo;
}  // namespace rz::app
