#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

const std::string kBase =
    R"({"Name": "n", "Count": 1, "Big": 2, "MaybeInt": 3, "Ratio": 0.5, "Rating": 1, "Flag": true, "Kind": 1, )"
    R"("When": "2024-05-01T10:20:30+02:00", "UserId": "0f8fad5b-d9cb-469f-a165-70867728950e", )"
    R"("Nested": {"Condition": 1, "Property": 4, "Value": "x", "IsRequired": false}, )"
    R"("Items": [null, {"Condition": 2}], "Tags": ["a", null], "Map": {"k": "v", "n": null}, )"
    R"("Source": {"any": [1, 2]}})";

std::string Mutate(const std::string& from, const std::string& to) {
    std::string doc = kBase;
    auto pos = doc.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    if (pos != std::string::npos) doc.replace(pos, from.size(), to);
    return doc;
}

TEST(JsonReader, BaseDocumentReadsEveryKind) {
    Sample s = Read<Sample>(kBase);
    EXPECT_EQ(s.Name, "n");
    EXPECT_EQ(s.Count, 1);
    EXPECT_EQ(s.Big, 2);
    EXPECT_EQ(s.MaybeInt, 3);
    EXPECT_EQ(s.Ratio, 0.5);
    EXPECT_EQ(s.Rating, 1.0f);
    EXPECT_EQ(s.Flag, true);
    EXPECT_EQ(s.Kind, ProfileConditionType::Equals);
    EXPECT_EQ(s.When->ToIso(), "2024-05-01T10:20:30+02:00");
    EXPECT_EQ(s.UserId->ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(s.Nested);
    EXPECT_EQ(s.Nested->Property, ProfileConditionValue::Width);
    EXPECT_EQ(s.Nested->IsRequired, false);
    ASSERT_TRUE(s.Items);
    ASSERT_EQ(s.Items->size(), 2u);
    EXPECT_FALSE((*s.Items)[0]);
    EXPECT_EQ((*s.Items)[1]->Condition, ProfileConditionType::NotEquals);
    EXPECT_EQ(*s.Tags, (std::vector<std::optional<std::string>>{"a", std::nullopt}));
    EXPECT_EQ(*s.Map, (StringMap{{"k", "v"}, {"n", std::nullopt}}));
    EXPECT_EQ(s.Source.Json(), R"({"any": [1, 2]})");
}

struct Malformed {
    const char* name;
    std::string from;
    std::string to;
    std::string path;
};
void PrintTo(const Malformed& row, std::ostream* os) { *os << row.name; }

class JsonMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(JsonMalformed, FailsWithThePath) {
    const auto& row = GetParam();
    std::string doc = Mutate(row.from, row.to);
    try {
        Read<Sample>(doc);
        FAIL() << "read succeeded: " << doc;
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), row.path) << e.what();
        EXPECT_EQ(e.Line(), 1u);
        EXPECT_NE(std::string(e.what()).find("Path: " + row.path), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mutations, JsonMalformed,
    ::testing::Values(
        Malformed{"StringUnderInt", R"("Count": 1)", R"("Count": "1")", "$.Count"},
        Malformed{"FractionUnderInt", R"("Count": 1)", R"("Count": 1.5)", "$.Count"},
        Malformed{"ExponentUnderInt", R"("Count": 1)", R"("Count": 1e2)", "$.Count"},
        Malformed{"Int32Overflow", R"("Count": 1)", R"("Count": 2147483648)", "$.Count"},
        Malformed{"Int32Underflow", R"("Count": 1)", R"("Count": -2147483649)", "$.Count"},
        Malformed{"Int64Overflow", R"("Big": 2)", R"("Big": 9223372036854775808)", "$.Big"},
        Malformed{"NullUnderInt", R"("Count": 1)", R"("Count": null)", "$.Count"},
        Malformed{"NullUnderDouble", R"("Ratio": 0.5)", R"("Ratio": null)", "$.Ratio"},
        Malformed{"DoubleOutOfRange", R"("Ratio": 0.5)", R"("Ratio": 1e400)", "$.Ratio"},
        Malformed{"NullEnum", R"("Kind": 1)", R"("Kind": null)", "$.Kind"},
        Malformed{"EnumNameUnderNumbersOnly", R"("Kind": 1)", R"("Kind": "Equals")", "$.Kind"},
        Malformed{"EnumBeyondInt32", R"("Kind": 1)", R"("Kind": 4294967296)", "$.Kind"},
        Malformed{"NumberUnderText", R"("Name": "n")", R"("Name": 5)", "$.Name"},
        Malformed{"StringUnderBool", R"("Flag": true)", R"("Flag": "true")", "$.Flag"},
        Malformed{"ObjectUnderList", R"("Tags": ["a", null])", R"("Tags": {})", "$.Tags"},
        Malformed{"ArrayUnderRecord", R"("Nested": {)", R"("Nested": [], "X": {)", "$.Nested"},
        Malformed{"WrongKindInListElement", R"({"Condition": 2})", R"({"Condition": "x"})", "$.Items[1].Condition"},
        Malformed{"GuidInBraces", R"("0f8fad5b-d9cb-469f-a165-70867728950e")",
                  R"("{0f8fad5b-d9cb-469f-a165-70867728950e}")", "$.UserId"},
        Malformed{"GuidWithoutHyphens", R"("0f8fad5b-d9cb-469f-a165-70867728950e")",
                  R"("0f8fad5bd9cb469fa16570867728950e")", "$.UserId"},
        Malformed{"BadDate", R"("2024-05-01T10:20:30+02:00")", R"("2024-13-01T10:20:30+02:00")", "$.When"},
        Malformed{"NumberInMap", R"("k": "v")", R"("k": 1)", "$.Map.k"},
        Malformed{"TrailingCommaInObject", R"([1, 2]}})", R"([1, 2]},})", "$"},
        Malformed{"TrailingCommaInArray", R"(["a", null])", R"(["a", null,])", "$.Tags"},
        Malformed{"TrailingCommaInSkippedValue", R"([1, 2]})", R"([1, 2,]})", "$.Source"},
        Malformed{"BlockComment", R"("Count": 1)", R"("Count": /* c */ 1)", "$.Count"},
        Malformed{"LineComment", R"("Big": 2,)", "\"Big\": 2, // c\n", "$"},
        Malformed{"LeadingZero", R"("Count": 1)", R"("Count": 01)", "$.Count"},
        Malformed{"MissingColon", R"("Count": 1)", R"("Count" 1)", "$"},
        Malformed{"MissingComma", R"("Count": 1,)", R"("Count": 1)", "$"},
        Malformed{"SingleQuotes", R"("Name": "n")", R"("Name": 'n')", "$.Name"},
        Malformed{"NaNLiteral", R"("Ratio": 0.5)", R"("Ratio": NaN)", "$.Ratio"},
        Malformed{"RawControlCharacter", R"("Name": "n")", "\"Name\": \"a\tb\"", "$.Name"},
        Malformed{"BadEscape", R"("Name": "n")", R"("Name": "\x41")", "$.Name"},
        Malformed{"InvalidUtf8", R"("Name": "n")", "\"Name\": \"\xC3\x28\"", "$.Name"},
        Malformed{"LoneMinus", R"("Count": 1)", R"("Count": -)", "$.Count"},
        Malformed{"TrailingData", R"([1, 2]}})", R"([1, 2]}} x)", "$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, DepthLimitIs64) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(Read<Any>(nested(64)));
    EXPECT_THROW(Read<Any>(nested(65)), JsonError);
    // Inside a record the record itself is the first level.
    EXPECT_NO_THROW(Read<Sample>("{\"Source\": " + nested(63) + "}"));
    EXPECT_THROW(Read<Sample>("{\"Source\": " + nested(64) + "}"), JsonError);
    EXPECT_THROW(Read<Sample>("{\"Unknown\": " + nested(64) + "}"), JsonError);
}

// A reply of many small elements decodes into records far larger than its text: what the lists of
// one read take is bounded, whatever shape the elements come in.
TEST(JsonReader, ListsTakeAtMostTheContractsBytes) {
    constexpr std::size_t kElement = sizeof(std::optional<ProfileCondition>);
    Contract contract;
    contract.MaxHeldBytes = 100 * kElement;
    Contract pointers;
    pointers.MaxHeldBytes = 10 * sizeof(Node);
    auto items = [](int count) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) text += i ? ",{}" : "{}";
        return text + "]";
    };
    auto chain = [](int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += R"({"Next": )";
        text += "null";
        for (int i = 0; i < length; ++i) text += "}";
        return text;
    };
    struct Case {
        const char* Name;
        std::function<void()> Read;
        bool Fails;
    };
    const std::vector<Case> cases = {
        {"at the bound", [&] { json::Read<Sample>(R"({"Items": )" + items(100) + "}", contract); }, false},
        {"one element past it", [&] { json::Read<Sample>(R"({"Items": )" + items(101) + "}", contract); }, true},
        {"a repeated member counts again",
         [&] { json::Read<Sample>(R"({"Items": )" + items(60) + R"(, "Items": )" + items(60) + "}", contract); }, true},
        {"a list of records",
         [&] { json::Read<std::vector<Sample>>(items(100 * kElement / sizeof(Sample) + 1), contract); }, true},
        {"records behind pointers", [&] { json::Read<Node>(chain(12), pointers); }, true},
        {"pointers up to the bound", [&] { json::Read<Node>(chain(11), pointers); }, false},
        {"a skipped member holds nothing", [&] { json::Read<Sample>(R"({"Unknown": )" + items(1000) + "}", contract); },
         false},
        {"kept text holds nothing", [&] { json::Read<Sample>(R"({"Source": )" + items(1000) + "}", contract); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Fails) {
            EXPECT_NO_THROW(c.Read());
            continue;
        }
        try {
            c.Read();
            ADD_FAILURE() << "the read took more than its bound";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("MiB"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonReader, EmptyAndTruncatedInputFail) {
    for (const char* text : {"", "   ", "{", R"({"Name": "n")", R"({"Name": )", R"({"Name)", "nul"})
        EXPECT_THROW(Read<Sample>(text), JsonError) << text;
}

TEST(JsonReader, ErrorNamesLineAndByte) {
    try {
        Read<Sample>("{\r\n  \"Name\": \"n\",\r\n  \"Count\": true\r\n}");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Path(), "$.Count");
        EXPECT_EQ(e.Line(), 3u);
        EXPECT_EQ(e.BytePositionInLine(), 11u);
        EXPECT_STREQ(e.what(),
                     "expected an integer (int32), got true. Path: $.Count | LineNumber: 3 | BytePositionInLine: 11.");
    }
}

TEST(JsonReader, UnknownKeysAreSkippedWithTheirWholeValue) {
    auto s = Read<Sample>(R"({"Extra": {"a": [1, {"b": null}], "c": "}"}, "Count": 7, "More": [[], {}]})");
    EXPECT_EQ(s.Count, 7);
}

TEST(JsonReader, KeysMatchExactlyAndTheLastDuplicateWins) {
    auto s = Read<Sample>(R"({"count": 5, "NAME": "x", "Count": 1, "Count": 2, "\u004Eame": "escaped"})");
    EXPECT_EQ(s.Count, 2);
    EXPECT_EQ(s.Name, "escaped");
}

TEST(JsonReader, MissingMembersKeepTheFreshValues) {
    auto s = Read<Sample>("{}");
    EXPECT_TRUE(Equals(s, Sample{}));
}

TEST(JsonReader, ARepeatedRecordMemberIsReplacedNotMerged) {
    auto s = Read<Sample>(R"({"Nested": {"Value": "a", "IsRequired": true}, "Nested": {"Condition": 1}})");
    ASSERT_TRUE(s.Nested);
    EXPECT_FALSE(s.Nested->Value);
    EXPECT_FALSE(s.Nested->IsRequired);
    EXPECT_EQ(s.Nested->Condition, ProfileConditionType::Equals);
}

TEST(JsonReader, NullGivesNoValueOnlyWhereAValueMayBeMissing) {
    EXPECT_FALSE(Read<std::optional<Sample>>("null"));
    EXPECT_THROW(Read<Sample>("null"), JsonError);
    auto s = Read<Sample>(R"({"Name": null, "MaybeInt": null, "Nested": null, "Items": null, "Map": null})");
    EXPECT_FALSE(s.Name);
    EXPECT_FALSE(s.Items);
    auto empty = Read<Sample>(R"({"Items": [], "Tags": []})");
    ASSERT_TRUE(empty.Items);
    EXPECT_TRUE(empty.Items->empty());
}

TEST(JsonReader, StringEscapesAreDecoded) {
    EXPECT_EQ(Read<std::string>(R"("a\"b\\c\/d\b\f\n\r\t")"), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(Read<std::string>(R"("\u00e9\u4E2D\uD83D\uDE00")"), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(Read<std::string>("\"\xF0\x9F\x98\x80 raw\""), "\xF0\x9F\x98\x80 raw");
    EXPECT_EQ(Read<std::string>(R"("\uD83D x")"), "\xEF\xBF\xBD x");  // a lone surrogate
}

TEST(JsonReader, LenientOptionsAcceptCommentsCommasAndQuotedNumbers) {
    Contract lenient = AppContract;
    lenient.AllowComments = true;
    lenient.AllowTrailingCommas = true;
    lenient.NumbersFromStrings = true;
    auto s = Read<Sample>("{ // note\n \"Count\": \"12\", /* x */ \"Tags\": [\"a\",], \"Ratio\": \"2.5\",}", lenient);
    EXPECT_EQ(s.Count, 12);
    EXPECT_EQ(s.Ratio, 2.5);
    EXPECT_EQ(s.Tags->size(), 1u);
    EXPECT_THROW(Read<Sample>(R"({"Count": "1.5"})", lenient), JsonError);
}

TEST(JsonReader, TopLevelValuesOfEveryKind) {
    EXPECT_EQ(Read<std::int32_t>(" -2147483648 "), INT32_MIN);
    EXPECT_EQ(Read<bool>("false"), false);
    EXPECT_EQ(Read<double>("-0.0"), 0.0);
    EXPECT_EQ(Read<double>("1e-400"), 0.0);
    EXPECT_EQ(Read<float>("3.4028235e38"), 3.4028235e38f);
    EXPECT_THROW(Read<float>("1e39"), JsonError);
    EXPECT_EQ(Read<std::string>("\xEF\xBB\xBF\"bom\""), "bom");
}

}  // namespace
}  // namespace rz::json::test
