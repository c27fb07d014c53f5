#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EnumNames.h"
#include "core/json/Codec.h"

namespace rz::jellyfin::detail {

// The codec of an enumeration that the server may extend: a name this build does not know reads as
// E::Unknown instead of failing the whole reply. Names are matched exactly, then ignoring ASCII case;
// numbers are taken as they are. Written as the member name (or the number for an unnamed value).
template <class E>
    requires core::HasEnumNames<E>
struct LenientEnumCodec {
    using U = std::underlying_type_t<E>;

    static std::string_view Name(std::int64_t v) {
        for (const auto& [value, name] : core::EnumMembers<E>())
            if (static_cast<std::int64_t>(static_cast<U>(value)) == v) return name;
        return {};
    }
    static std::optional<std::int64_t> FromName(std::string_view text, bool ignoreCase) {
        for (const auto& [value, name] : core::EnumMembers<E>()) {
            bool same = name.size() == text.size();
            for (std::size_t i = 0; same && i < name.size(); ++i) {
                char a = name[i], b = text[i];
                if (ignoreCase) {
                    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
                    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
                }
                same = a == b;
            }
            if (same) return static_cast<std::int64_t>(static_cast<U>(value));
        }
        return std::nullopt;
    }
    static std::int64_t Get(const void* p) { return static_cast<std::int64_t>(static_cast<U>(*static_cast<const E*>(p))); }
    static void Set(void* p, std::int64_t v) { *static_cast<E*>(p) = static_cast<E>(static_cast<U>(v)); }

    static void Read(json::Reader& r, void* p) {
        switch (r.Peek()) {
            case json::Reader::Token::Number: Set(p, r.ReadInt(INT32_MIN, INT32_MAX, "int32 enum")); return;
            case json::Reader::Token::String: {
                std::string scratch;
                std::string_view text = r.ReadStringRef(scratch);
                auto v = FromName(text, false);
                if (!v) v = FromName(text, true);
                *static_cast<E*>(p) = v ? static_cast<E>(static_cast<U>(*v)) : E::Unknown;
                return;
            }
            default: r.FailExpected("an enumeration name or number");
        }
    }
    static void Write(json::Writer& w, const void* p) { json::detail::WriteEnum(w, p, json::CodecOf<E>::value); }
    static void Text(std::string& out, const void* p) { json::detail::EnumText(out, p, json::CodecOf<E>::value); }
    static bool Equals(const void* a, const void* b) { return Get(a) == Get(b); }
    static std::int32_t Hash(const void* p) { return static_cast<std::int32_t>(Get(p)); }

    static constexpr json::Codec Make() {
        return json::Codec{json::Kind::Enum, &json::TypeTag<E>, "Enum", &Write, &Read, nullptr, &Equals, &Hash,
                           &Text, nullptr, nullptr, &Name, &FromName, &Get, &Set};
    }
};

}  // namespace rz::jellyfin::detail

// Declares E's codec as the lenient one; at global scope, right after RZ_ENUM_NAMES of E.
#define RZ_JELLYFIN_LENIENT_ENUM(Type)                                                          \
    template <>                                                                                \
    struct rz::json::CodecOf<Type> {                                                           \
        static constexpr Codec value = ::rz::jellyfin::detail::LenientEnumCodec<Type>::Make(); \
    };
