#pragma once

#include <optional>

#include "core/json/Codec.h"
#include "core/json/Contract.h"

namespace rz::jellyfin {

// The Jellyfin server wire: PascalCase keys as the records spell them, compact output, members without
// a value left out, enums written as names and read as names (exactly or ignoring case) or numbers,
// GUIDs read hyphenated or as 32 plain digits and written lower-case hyphenated.
inline constexpr json::Contract JellyfinContract{
    .WriteNulls = false,
    .EnumsAs = json::EnumWrite::Name,
    .EnumsFrom = json::EnumRead::NameOrNumber,
    .Indented = false,
    .Escape = json::Escaping::Minimal,
    .Guids = json::GuidRead::HyphenatedOrPlain,
};

// An id that may be absent.
using OptionalGuid = std::optional<json::Guid>;

// Converter of std::optional<json::Guid> members: reads the hyphenated or the plain form; null, the
// empty text and the all-zero GUID (which the server sends for "no item") read as no value. Writes
// the lower-case hyphenated form.
extern const json::Codec GuidConverter;

}  // namespace rz::jellyfin
