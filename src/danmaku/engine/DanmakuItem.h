#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rz::danmaku {

enum class DanmakuMode : std::int32_t {
    Unknown = 0,
    Rolling = 1,
    Bottom = 4,
    Top = 5,
    ReverseRolling = 6,
    Advanced = 7,
    Code = 8,
    Subtitle = 9,
};

struct Color {
    std::uint8_t A = 255, R = 255, G = 255, B = 255;
    friend bool operator==(const Color&, const Color&) = default;
    // Opaque colour from 0xRRGGBB; higher bits are ignored.
    static Color FromRgb(std::uint32_t rgb) {
        return {255, static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
};

// One comment as the engine shows it. Positions of at most 1 are fractions of the canvas size.
struct DanmakuItem {
    std::string Id;
    std::string Text;
    std::uint32_t StartMs = 0;
    DanmakuMode Mode = DanmakuMode::Unknown;
    float FontSize = 0;
    std::string FontFamily;  // empty: the renderer's family
    Color TextColor{};
    Color OutlineColor{255, 0, 0, 0};
    std::optional<bool> IsBold;  // absent: the renderer's setting
    bool HasBorder = false;
    bool HasOutline = true;
    float OutlineSize = 2;
    bool AllowDrop = true;
    bool IsFixedFontSize = false;
    std::uint64_t Duration = 0;  // ms; 0 means the renderer's default
    std::uint64_t MoveDuration = 0;
    std::uint64_t MoveDelay = 0;
    std::uint64_t FadeDuration = 0;
    std::uint64_t FadeDelay = 0;
    float FromX = 0, FromY = 0, ToX = 0, ToY = 0;
    std::uint8_t FadeFromAlpha = 0, FadeToAlpha = 0;
    float RotateZ = 0, RotateY = 0;
    std::int32_t PositionAnchor = 0;  // 0: explicit positions; 1..9: keypad point of the canvas
    std::int32_t Alignment = 7;       // keypad point of the box put at the position
    std::int32_t MarginLeft = 0, MarginRight = 0, MarginBottom = 0;
};

}  // namespace rz::danmaku
