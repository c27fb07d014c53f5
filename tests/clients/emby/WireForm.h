#pragma once

// The Emby wire form for record tests: compact text and reading under the Emby contract.
#include <string>
#include <string_view>

#include "core/json/Contract.h"
#include "core/json/Record.h"

namespace rz::emby::test {

inline constexpr json::Contract kCompact = [] {
    json::Contract c = json::EmbyContract;
    c.Indented = false;
    return c;
}();

template <class T>
std::string Compact(const T& value) {
    return json::Write(value, kCompact);
}

template <class T>
T ReadEmby(std::string_view text) {
    return json::Read<T>(text, json::EmbyContract);
}

}  // namespace rz::emby::test
