#pragma once

// Numbers in the texts of the Bilibili replies and ids, read and written alike by the client and its
// wire library.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace rz::bilibili {

// A 64-bit decimal, digits only (and a leading '-').
inline std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A 64-bit decimal with white space around it and an optional sign.
inline std::optional<std::int64_t> ParseSignedDecimal(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    return ParseDecimal(text);
}

// The shortest text that reads back as the same double.
inline std::string ShortestText(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace rz::bilibili
