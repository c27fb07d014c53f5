/*
 * Pins down the exact text that Write produces and, for strings and doubles, that Read turns it
 * back into the same value. A value and an optional contract go in, and the contract decides
 * layout, escaping and whether unset members are left out. Inputs that cannot be written must end
 * in a JsonError, whose Path names the member or element that failed. The tests share no state, so
 * they may run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

TEST(JsonWriter, LayoutIsIndentedWithCrLfAndNoTrailingNewline) {
    ProfileCondition nested;
    nested.Value = "v";
    Sample s;
    s.Name = "n";
    s.Nested = nested;
    // Items is optional, so it has to be made present before anything can be pushed. The two
    // elements then show that a missing element becomes null while a default record is written out
    // in full, one level deeper.
    s.Items.emplace();
    s.Items->push_back(std::nullopt);
    s.Items->push_back(ProfileCondition{});
    s.Tags.emplace();  // empty list
    s.Map.emplace();   // empty map
    const std::string expected =
        "{\r\n"
        "  \"Name\": \"n\",\r\n"
        "  \"Count\": 0,\r\n"
        "  \"Big\": 0,\r\n"
        "  \"MaybeInt\": null,\r\n"
        "  \"Ratio\": 0,\r\n"
        "  \"Rating\": 0,\r\n"
        "  \"Flag\": null,\r\n"
        "  \"Kind\": 0,\r\n"
        "  \"When\": null,\r\n"
        "  \"UserId\": null,\r\n"
        "  \"Nested\": {\r\n"
        "    \"Condition\": 0,\r\n"
        "    \"Property\": 0,\r\n"
        "    \"Value\": \"v\",\r\n"
        "    \"IsRequired\": null\r\n"
        "  },\r\n"
        "  \"Items\": [\r\n"
        "    null,\r\n"
        "    {\r\n"
        "      \"Condition\": 0,\r\n"
        "      \"Property\": 0,\r\n"
        "      \"Value\": null,\r\n"
        "      \"IsRequired\": null\r\n"
        "    }\r\n"
        "  ],\r\n"
        "  \"Tags\": [],\r\n"
        "  \"Map\": {},\r\n"
        "  \"Source\": null\r\n"
        "}";
    EXPECT_EQ(Write(s), expected);
}

TEST(JsonWriter, CompactContractHasNoWhiteSpace) {
    ProfileCondition c;
    c.Value = "a b";
    EXPECT_EQ(Write(c, CompactContract), R"({"Condition":0,"Property":0,"Value":"a b","IsRequired":null})");
}

// Leaving out unset members applies inside a record only. An absent value at the root still has to
// give "null", since an empty text would not be JSON.
TEST(JsonWriter, EmptyRecordUnderOmittingContractIsBraces) {
    NameLongIdPair p;
    EXPECT_EQ(Write(p, EmbyContract), "{}");
    EXPECT_EQ(Write(std::optional<NameLongIdPair>(), EmbyContract), "null");
}

struct EscapeRow {
    const char* name;
    std::string input;
    std::string html;     // HTML-safe escaping (every contract)
    std::string minimal;  // Escaping::Minimal
};
void PrintTo(const EscapeRow& row, std::ostream* os) { *os << row.name; }

class JsonEscaping : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(JsonEscaping, WritesAndReadsBack) {
    const auto& row = GetParam();
    // A copy of the default contract with only the escaping changed, so a difference between the
    // two outputs can come from nothing else.
    Contract minimal = AppContract;
    minimal.Escape = Escaping::Minimal;
    std::string written = Write(row.input);
    EXPECT_EQ(written, "\"" + row.html + "\"");
    EXPECT_EQ(Write(row.input, minimal), "\"" + row.minimal + "\"");
    EXPECT_EQ(Read<std::string>(written), row.input);
}

// The control row adds its NUL through the count constructor because a plain literal would end
// there. For the surrogate row, U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give
// D83D and its lower ten, 0x200, give DE00.
INSTANTIATE_TEST_SUITE_P(
    CharacterClasses, JsonEscaping,
    ::testing::Values(EscapeRow{"PlainAscii", "Az09 ~!@#$%^*()_-=[]{}|;:,./?", "Az09 ~!@#$%^*()_-=[]{}|;:,./?",
                                "Az09 ~!@#$%^*()_-=[]{}|;:,./?"},
                      EscapeRow{"Quote", "\"", "\\u0022", "\\\""},
                      EscapeRow{"Backslash", "\\", "\\\\", "\\\\"},
                      EscapeRow{"HtmlSensitive", "&'+<>`", "\\u0026\\u0027\\u002B\\u003C\\u003E\\u0060", "&'+<>`"},
                      EscapeRow{"ShortControls", "\b\t\n\f\r", "\\b\\t\\n\\f\\r", "\\b\\t\\n\\f\\r"},
                      EscapeRow{"OtherControls", std::string("\x01\x1F", 2) + std::string(1, '\0'),
                                "\\u0001\\u001F\\u0000", "\\u0001\\u001F\\u0000"},
                      EscapeRow{"Delete", "\x7F", "\\u007F", "\x7F"},
                      EscapeRow{"TwoByte", "\xC3\xA9", "\\u00E9", "\xC3\xA9"},
                      EscapeRow{"ThreeByte", "\xE4\xB8\xAD", "\\u4E2D", "\xE4\xB8\xAD"},
                      EscapeRow{"NonBmpAsSurrogates", "\xF0\x9F\x98\x80", "\\uD83D\\uDE00", "\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonWriter, KeysAreEscapedLikeValues) {
    StringMap m{{"a<b", "x"}};
    EXPECT_EQ(Write(m, CompactContract), R"({"a\u003Cb":"x"})");
}

TEST(JsonWriter, InvalidUtf8IsWrittenAsReplacementCharacter) {
    // The byte 0xFF occurs nowhere in valid UTF-8. It alone is replaced, and the letters on both
    // sides must survive.
    EXPECT_EQ(Write(std::string("a\xFFz")), "\"a\\uFFFDz\"");
}

struct NumberRow {
    double value;
    const char* text;
};

TEST(JsonWriter, DoublesUseShortestRoundTripForm) {
    for (auto [value, text] : {NumberRow{0.1, "0.1"}, NumberRow{3.0, "3"}, NumberRow{1440, "1440"},
                               NumberRow{12.5, "12.5"}, NumberRow{-2.5, "-2.5"}, NumberRow{1e300, "1E+300"},
                               NumberRow{5e-324, "5E-324"}, NumberRow{0.30000000000000004, "0.30000000000000004"}}) {
        EXPECT_EQ(Write(value), text) << text;
        // Exact equality is intended: the shortest form must still read back to the identical
        // double, as with 0.30000000000000004, which is a different value from 0.3.
        EXPECT_EQ(Read<double>(text), value) << text;
    }
    // A float needs its own shortest form. Widened to double first, 7.9f would come out as
    // 7.900000095367432.
    EXPECT_EQ(Write(7.9f), "7.9");
    EXPECT_EQ(Write(8.0f), "8");
    EXPECT_EQ(Write(std::int64_t{INT64_MIN}), "-9223372036854775808");
}

TEST(JsonWriter, NonFiniteNumbersFailWithThePath) {
    Sample s;
    s.Ratio = std::numeric_limits<double>::quiet_NaN();
    try {
        Write(s);
        FAIL() << "expected a failure";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), "$.Ratio");
    }
    // Ratio has to be finite again, otherwise it would cause the next failure and Rating would go
    // untested.
    s.Ratio = 0;
    s.Rating = std::numeric_limits<float>::infinity();
    EXPECT_THROW(Write(s), JsonError);
    std::vector<double> list{1, -std::numeric_limits<double>::infinity()};
    try {
        Write(list);
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), "$[1]");
    }
}

TEST(JsonWriter, NestingBeyondTheLimitFails) {
    // Builds a chain of exactly length nodes; the loop starts at 1 because the head is already one
    // of them.
    auto chain = [](int length) {
        auto head = std::make_shared<Node>();
        auto cur = head;
        for (int i = 1; i < length; ++i) cur = cur->Next = std::make_shared<Node>();
        return head;
    };
    EXPECT_NO_THROW(Write(*chain(64)));
    EXPECT_THROW(Write(*chain(65)), JsonError);
    // A cycle ends in the depth failure rather than running forever.
    auto loop = std::make_shared<Node>();
    loop->Next = loop;
    EXPECT_THROW(Write(*loop), JsonError);
    // The node owns itself through Next, so without this reset its count would never reach zero
    // and it would leak.
    loop->Next.reset();
}

}  // namespace
}  // namespace rz::json::test
