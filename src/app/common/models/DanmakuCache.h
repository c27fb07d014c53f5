#pragma once

#include "data-center/Records.h"

namespace rz::app {
using data::DanmakuCache;
using data::DanmakuItem;
using data::DanmakuLink;
using data::DanmakuLinkTarget;
using data::DanmakuPositionMode;
using data::DanmakuServiceType;
}  // namespace rz::app
