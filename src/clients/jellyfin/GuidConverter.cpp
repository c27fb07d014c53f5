/*
 * Reads a GUID from JSON so that null, an empty string and the empty GUID all become no value, and
 * leaves writing, comparing and hashing to the codec of OptionalGuid.
 */
#include <optional>
#include <string>

#include "clients/jellyfin/JellyfinContract.h"

namespace rz::jellyfin {
namespace {

using Base = json::CodecOf<OptionalGuid>;

void ReadGuidOrNone(json::Reader& r, void* p) {
    auto& v = *static_cast<OptionalGuid*>(p);
    if (r.TryNull()) {
        v.reset();
        return;
    }
    if (r.Peek() != json::Reader::Token::String) r.FailExpected("a GUID string");
    // Taken before the string is read, so the error below points at its start.
    std::size_t at = r.Offset();
    // Must outlive text, which may view into it.
    std::string scratch;
    std::string_view text = r.ReadStringRef(scratch);
    if (text.empty()) {
        v.reset();
        return;
    }
    auto guid = json::Guid::Parse(text, true);
    if (!guid) throw json::JsonError("the text '" + std::string(text) + "' is not a GUID", at);
    if (guid->IsEmpty())
        v.reset();
    else
        v = *guid;
}

}  // namespace

const json::Codec GuidConverter{json::Kind::Nullable, &json::TypeTag<OptionalGuid>, "Guid", &Base::Write,
                                &ReadGuidOrNone, &Base::IsNull, &Base::Equals, &Base::Hash, &Base::Text,
                                &json::CodecOf<json::Guid>::value};

}  // namespace rz::jellyfin
