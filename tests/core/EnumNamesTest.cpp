/*
 * Checks the names that RZ_ENUM_NAMES gives an enum, turning values into text and text back into
 * values.
 */
#include "core/EnumNames.h"

#include <gtest/gtest.h>

namespace rz::core::testing {
// The values have gaps, so a name cannot be found by using the value as an index.
enum class Decode { Auto = 0, Software = 1, NVDEC = 7 };
enum class Plain { A };
}  // namespace rz::core::testing
RZ_ENUM_NAMES(rz::core::testing::Decode, Auto, Software, NVDEC)

namespace rz::core {
namespace {
using testing::Decode;

TEST(EnumNamesTest, NamesAndTextForms) {
    static_assert(HasEnumNames<Decode>);
    static_assert(!HasEnumNames<testing::Plain>);
    EXPECT_EQ(EnumName(Decode::NVDEC), "NVDEC");
    EXPECT_EQ(EnumToText(Decode::Software), "Software");
    EXPECT_EQ(EnumToText(static_cast<Decode>(42)), "42");  // a value without a member
}

TEST(EnumNamesTest, ParseText) {
    struct Case {
        const char* text;
        std::optional<Decode> expected;
    };
    // Text is a member's exact name or a whole number. A number needs no matching member: "42" and
    // "-1" are accepted, while "1x" and a leading blank are not.
    const Case cases[] = {
        {"NVDEC", Decode::NVDEC}, {"nvdec", std::nullopt},  // case-sensitive
        {"7", Decode::NVDEC},     {"42", static_cast<Decode>(42)},
        {"-1", static_cast<Decode>(-1)}, {"", std::nullopt},
        {"1x", std::nullopt},     {" Auto", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(EnumParseText<Decode>(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace rz::core
