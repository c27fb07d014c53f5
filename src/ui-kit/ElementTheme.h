#pragma once

#include "core/EnumNames.h"

namespace rz::kit {

// The theme a user picks: follow the application's own theme, or force one.
enum class ElementTheme { Default = 0, Light = 1, Dark = 2 };

// The theme actually in force.
enum class ApplicationTheme { Light = 0, Dark = 1 };

}  // namespace rz::kit

RZ_ENUM_NAMES(rz::kit::ElementTheme, Default, Light, Dark)
RZ_ENUM_NAMES(rz::kit::ApplicationTheme, Light, Dark)
