#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/Macros.h"

namespace rz::core {

// Names of an enumeration's members, declared once next to the enumeration with RZ_ENUM_NAMES.
// Types without a declaration have no names (HasEnumNames is false).
template <class E>
struct EnumNamesOf {
    static constexpr bool Declared = false;
};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && EnumNamesOf<E>::Declared;

template <HasEnumNames E>
constexpr auto EnumMembers() {
    return EnumNamesOf<E>::Members();
}

// The member name of a value, or empty when the value has no member.
template <HasEnumNames E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumMembers<E>())
        if (v == value) return name;
    return {};
}

// The member whose name equals the text exactly (case-sensitive).
template <HasEnumNames E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumMembers<E>())
        if (n == name) return v;
    return std::nullopt;
}

// The text form of a value: its member name, or its number when it has no member.
template <HasEnumNames E>
std::string EnumToText(E value) {
    auto name = EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

// Parses a member name (case-sensitive) or a plain decimal number ("-3", "42").
template <HasEnumNames E>
std::optional<E> EnumParseText(std::string_view text) {
    if (auto member = EnumFromName<E>(text)) return member;
    if (text.empty()) return std::nullopt;
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    std::int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
        if (n > (std::int64_t{1} << 40)) return std::nullopt;
    }
    if (text[0] == '-') n = -n;
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(n));
}

}  // namespace rz::core

#define RZ_ENUM_NAME_ENTRY(Type, member) std::pair<Type, std::string_view>{Type::member, #member},

// RZ_ENUM_NAMES(ns::Type, A, B, C) — at global namespace scope, after the enumeration.
#define RZ_ENUM_NAMES(Type, ...)                                                    \
    template <>                                                                     \
    struct rz::core::EnumNamesOf<Type> {                                            \
        static constexpr bool Declared = true;                                      \
        static constexpr auto Members() {                                           \
            return std::to_array({RZ_FOR_EACH_ARG(RZ_ENUM_NAME_ENTRY, Type, __VA_ARGS__)}); \
        }                                                                           \
    };
