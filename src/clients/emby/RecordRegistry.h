#pragma once

#include <span>
#include <string_view>

#include "core/json/Codec.h"

namespace rz::emby {

// Every Emby record's codec, by record name (its label), for callers that know a record only by name.
std::span<const json::Codec* const> AllRecordCodecs();
const json::Codec* FindRecordCodec(std::string_view name);

}  // namespace rz::emby
