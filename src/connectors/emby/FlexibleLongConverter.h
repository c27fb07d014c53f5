#pragma once

#include "core/json/Codec.h"

namespace rz::emby {

// Reads an optional 64-bit id that the server sends as a JSON number or as numeric text:
// null and "" give no value; a whole number in range gives it; text with blanks around and one sign
// is parsed in the C locale. Anything else fails with the server SDK's messages ("Number too large
// for Int64.", "Unable to convert \"x\" to Int64.", "Unexpected token True when parsing a long.").
// A value is written as a JSON number.
extern const json::Codec FlexibleLongConverter;

}  // namespace rz::emby
