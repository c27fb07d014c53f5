#include "clients/emby/ProviderIds.h"

#include <optional>

namespace rz::emby {
namespace {

using Map = std::optional<json::StringMap>;
using Plain = json::CodecOf<Map>;

void Text(std::string& out, const void*) {
    out += "class ProviderIdDictionary {\n  Emby.ApiClient.Model.ProviderIdDictionary\n}\n";
}

}  // namespace

const json::Codec ProviderIdDictionaryConverter{json::Kind::Nullable, &json::TypeTag<Map>,     "Nullable",
                                                &Plain::Write,        &Plain::Read,            &Plain::IsNull,
                                                &Plain::Equals,       &Plain::Hash,            &Text,
                                                &json::CodecFor<json::StringMap>()};

}  // namespace rz::emby
