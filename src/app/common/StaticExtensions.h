#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "core/Text.h"

namespace rz::app {

class StaticExtensions {
public:
    // SHA-256 of the path's UTF-8 bytes as 64 lower-case hexadecimal digits; empty for an empty path.
    static std::string HashPath(const std::string& path) { return core::HashPath(path); }

    // True when any key equals `key` ignoring ASCII case.
    template <class Map>
    static bool ContainsKey2(const Map& map, const std::string& key) {
        return std::any_of(map.begin(), map.end(), [&](const auto& kv) { return EqualsIgnoreCase(kv.first, key); });
    }
    // The value of the first entry whose key equals `key` ignoring ASCII case, else the default value.
    template <class Map>
    static typename Map::mapped_type GetValueOrDefault2(const Map& map, const std::string& key) {
        for (const auto& [k, v] : map)
            if (EqualsIgnoreCase(k, key)) return v;
        return {};
    }

private:
    static bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    }
};

}  // namespace rz::app
