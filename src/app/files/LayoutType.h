#pragma once

#include "core/EnumNames.h"

namespace rz::app {

// The layout of the local pages, stored by member name under LocalStorageLayoutType.
enum class LayoutType { Grid = 0, List = 1 };

}  // namespace rz::app

RZ_ENUM_NAMES(rz::app::LayoutType, Grid, List)
