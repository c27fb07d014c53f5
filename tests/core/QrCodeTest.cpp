/*
 * Judges the PNGs from RenderQrCodePng by their width alone, which reveals the chosen QR version,
 * and checks that unusable input throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/QrCode.h"

namespace rz::core {
namespace {

std::uint32_t PngWidth(const std::string& png) {
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    std::uint32_t width = 0;
    // The width is IHDR's first field, four bytes big-endian at offset 16. The cast to unsigned
    // char keeps bytes from 0x80 up from sign-extending over the bits already gathered.
    for (int i = 16; i < 20; ++i) width = (width << 8) | static_cast<unsigned char>(png[static_cast<std::size_t>(i)]);
    return width;
}

TEST(QrCodeTest, TheLevelChoosesTheVersionAndModulesTakeTheirSize) {
    // 40 bytes fit version 3 (29 modules) at L and M, need version 4 (33) at Q and 5 (37) at H.
    const std::string text(40, 'x');
    struct Case {
        QrErrorLevel level;
        int modules;
    } cases[] = {{QrErrorLevel::L, 29}, {QrErrorLevel::M, 29}, {QrErrorLevel::Q, 33}, {QrErrorLevel::H, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // The 8 is the margin of both sides together: level L gives (29 + 8) * 3 = 111 pixels.
        EXPECT_EQ(PngWidth(RenderQrCodePng(text, c.level, 3)), static_cast<std::uint32_t>((c.modules + 8) * 3));
    }
}

TEST(QrCodeTest, TextBeyondTheLargestCodeAndBadSizesFail) {
    EXPECT_THROW(RenderQrCodePng(std::string(3000, 'x'), QrErrorLevel::H, 1), std::runtime_error);
    EXPECT_THROW(RenderQrCodePng("abc", QrErrorLevel::M, 0), std::invalid_argument);
}

}  // namespace
}  // namespace rz::core
