#pragma once

#include "core/json/Codec.h"

namespace rz::emby {

// The members of type ProviderIdDictionary (std::optional<json::StringMap>): the JSON form, equality and hash
// of a map, and the map type's own text form, which names the type and lists no entries:
// "class ProviderIdDictionary {\n  Emby.ApiClient.Model.ProviderIdDictionary\n}\n".
extern const json::Codec ProviderIdDictionaryConverter;

}  // namespace rz::emby
