/*
 * Defines a codec for an optional 64-bit integer that accepts several JSON forms when reading but
 * writes just a number or null. Read peeks at the next token and branches on its kind, leaving the
 * target either empty or set, or throwing a JsonError. The codec object at the end ties these
 * functions to the stock optional codec.
 */
#include "connectors/emby/FlexibleLongConverter.h"

#include <charconv>

#include "core/json/Converters.h"

namespace rz::emby {
namespace {

using OptLong = std::optional<std::int64_t>;

void Write(json::Writer& w, const void* p) {
    const auto& v = *static_cast<const OptLong*>(p);
    v ? w.Int(*v) : w.Null();
}

void Read(json::Reader& r, void* p) {
    auto& v = *static_cast<OptLong*>(p);
    json::Reader::Token token = r.Peek();
    // Taken before the token is consumed, so that an error found after reading still points at
    // where the value began.
    std::size_t at = r.Offset();
    switch (token) {
        case json::Reader::Token::Null:
            r.TryNull();
            v.reset();
            return;
        case json::Reader::Token::Number: {
            std::string_view token = r.NumberToken();
            std::int64_t n = 0;
            auto res = std::from_chars(token.data(), token.data() + token.size(), n);
            // The whole token must be used up: 12.5 stops at the dot and 1e3 at the e, so both are
            // refused with the same message as a value out of range.
            if (res.ec != std::errc() || res.ptr != token.data() + token.size())
                throw json::JsonError("Number too large for Int64.", at);
            v = n;
            return;
        }
        case json::Reader::Token::String: {
            // Must outlive s, which may refer to this buffer.
            std::string scratch;
            std::string_view s = r.ReadStringRef(scratch);
            if (s.empty()) {
                v.reset();
                return;
            }
            auto n = json::ParseLenientInt64(s);
            if (!n) throw json::JsonError("Unable to convert \"" + std::string(s) + "\" to Int64.", at);
            v = *n;
            return;
        }
        case json::Reader::Token::Object: throw json::JsonError("Unexpected token StartObject when parsing a long.", at);
        case json::Reader::Token::Array: throw json::JsonError("Unexpected token StartArray when parsing a long.", at);
        case json::Reader::Token::True: throw json::JsonError("Unexpected token True when parsing a long.", at);
        case json::Reader::Token::False: throw json::JsonError("Unexpected token False when parsing a long.", at);
        default: r.FailExpected("an integer, a string holding one, or null");
    }
}

bool IsNull(const void* p) { return !static_cast<const OptLong*>(p)->has_value(); }

}  // namespace

// Comparison, hashing and text come from the stock codec of the same type, so only writing,
// reading and the null test are defined here.
const json::Codec FlexibleLongConverter{json::Kind::Nullable,
                                        &json::TypeTag<OptLong>,
                                        "Nullable",
                                        &Write,
                                        &Read,
                                        &IsNull,
                                        json::CodecOf<OptLong>::value.equals,
                                        json::CodecOf<OptLong>::value.hash,
                                        json::CodecOf<OptLong>::value.text,
                                        &json::CodecOf<std::int64_t>::value};

}  // namespace rz::emby
