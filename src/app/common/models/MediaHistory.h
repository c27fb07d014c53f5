#pragma once

#include "data-center/Records.h"

namespace rz::app {
using data::MediaHistory;
using data::MediaMaterial;
}  // namespace rz::app
