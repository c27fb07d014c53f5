#pragma once

#include <cstdint>
#include <optional>

#include "core/json/Codec.h"

namespace rz::json {

// Lenient member codecs, attached to single members with RZ_FIELD_AS(Member, "key", Converter).

// int32: a JSON number that is a 32-bit integer, or a string holding one (blanks around and one sign
// allowed), gives that integer; any other value gives 0 and never fails. Written as a number.
extern const Codec IntOrStringJsonConverter;

// std::optional<int64_t> ids sent as numbers or numeric text: null and "" give no value; a whole number
// in range, or text holding one (blanks around and one sign allowed, C locale), gives it; anything else
// fails with the server SDK's messages ("Number too large for Int64.", "Unable to convert \"x\" to
// Int64.", "Unexpected token True when parsing a long."). A value is written as a number.
extern const Codec FlexibleLongConverter;

// std::optional<StringMap> of ids: reads an object whose values are strings, whole 64-bit numbers,
// booleans or null (keys that differ only in ASCII case make one entry under the first spelling, with
// the later value); writes a value that is a whole 64-bit number as a number, a boolean word as true or
// false, anything else as a string.
extern const Codec IdsDictionaryConverter;

// Parses a decimal integer with blanks before and after and one leading sign.
std::optional<std::int64_t> ParseLenientInt64(std::string_view text);

}  // namespace rz::json
