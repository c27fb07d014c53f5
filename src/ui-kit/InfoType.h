#pragma once

#include "core/EnumNames.h"

namespace rz::kit {

// The kind of a tip or status message (the QML controls use the same numbers).
enum class InfoType { Information = 0, Error = 1, Warning = 2, Success = 3, Loading = 4 };

}  // namespace rz::kit

RZ_ENUM_NAMES(rz::kit::InfoType, Information, Error, Warning, Success, Loading)
