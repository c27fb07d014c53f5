#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz::json {

// A 128-bit identifier kept as its 16 bytes in text order.
struct Guid {
    std::array<std::uint8_t, 16> Bytes{};

    static Guid NewGuid();  // random, version 4

    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
    std::string ToString() const;
    // 32 lower-case hexadecimal digits without separators.
    std::string ToHex() const;
    // The 36-character hyphenated form (digits in either case); with allowPlain also 32 digits alone.
    static std::optional<Guid> Parse(std::string_view text, bool allowPlain = false);

    bool IsEmpty() const { return Bytes == std::array<std::uint8_t, 16>{}; }
    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

}  // namespace rz::json
