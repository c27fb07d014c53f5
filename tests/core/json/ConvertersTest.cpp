#include <gtest/gtest.h>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

struct Lenient {
    std::int32_t PlayDuration = 0;
    std::optional<std::int64_t> Id;
    std::optional<StringMap> Ids;
};

}  // namespace
}  // namespace rz::json::test

RZ_RECORD(rz::json::test::Lenient,
          RZ_FIELD_AS(PlayDuration, "play_long", rz::json::IntOrStringJsonConverter),
          RZ_FIELD(Id, rz::json::FlexibleLongConverter),
          RZ_FIELD_AS(Ids, "ids", rz::json::IdsDictionaryConverter))

namespace rz::json::test {
namespace {

TEST(JsonConverters, IntOrStringNeverFails) {
    struct Row {
        const char* value;
        std::int32_t expected;
    } rows[] = {{"125", 125},          {"\"125\"", 125},    {"\" -12 \"", -12},  {"\"+7\"", 7},
                {"12.5", 0},           {"1e2", 0},          {"\"abc\"", 0},      {"null", 0},
                {"true", 0},           {"\"\"", 0},         {"2147483648", 0},   {"\"2147483648\"", 0},
                {"-2147483648", INT32_MIN}, {"{\"a\": 1}", 0}, {"[1]", 0},       {"\"1 2\"", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        auto r = Read<Lenient>(std::string("{\"play_long\": ") + row.value + ", \"Id\": 1}");
        EXPECT_EQ(r.PlayDuration, row.expected);
        EXPECT_EQ(r.Id, 1);  // the reader went on after the lenient member
    }
    Lenient l;
    l.PlayDuration = 125;
    EXPECT_NE(Write(l, CompactContract).find("\"play_long\":125"), std::string::npos);
}

TEST(JsonConverters, FlexibleLongReadsNumbersAndNumericText) {
    struct Row {
        const char* value;
        std::optional<std::int64_t> expected;
        bool fails;
    } rows[] = {{"42", 42, false},
                {"\"42\"", 42, false},
                {"\"-9223372036854775808\"", INT64_MIN, false},
                {"null", std::nullopt, false},
                {"\"\"", std::nullopt, false},
                {"1.5", std::nullopt, true},
                {"\"4x\"", std::nullopt, true},
                {"\"9223372036854775808\"", std::nullopt, true},
                {"true", std::nullopt, true},
                {"[]", std::nullopt, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        std::string doc = std::string("{\"Id\": ") + row.value + "}";
        if (row.fails) {
            EXPECT_THROW(Read<NameLongIdPair>(doc), JsonError);
        } else {
            EXPECT_EQ(Read<NameLongIdPair>(doc).Id, row.expected);
        }
    }
    NameLongIdPair p;
    p.Id = 7;
    EXPECT_EQ(Write(p, CompactContract), R"({"Name":null,"Id":7})");
    p.Id.reset();
    EXPECT_EQ(Write(p, EmbyContract), "{}");
}

TEST(JsonConverters, IdsDictionaryRead) {
    auto l = Read<Lenient>(R"({"ids": {"trakt": 123, "slug": "some-show", "imdb": null, "tvdb": -5, "on": true,
                                       "off": false}})");
    ASSERT_TRUE(l.Ids);
    EXPECT_EQ(*l.Ids, (StringMap{{"trakt", "123"},
                                 {"slug", "some-show"},
                                 {"imdb", std::nullopt},
                                 {"tvdb", "-5"},
                                 {"on", "true"},
                                 {"off", "false"}}));
    EXPECT_FALSE(Read<Lenient>(R"({"ids": null})").Ids);
}

TEST(JsonConverters, IdsDictionaryMergesKeysThatDifferOnlyInCase) {
    auto l = Read<Lenient>(R"({"ids": {"Trakt": "1", "slug": "s", "TRAKT": "2"}})");
    EXPECT_EQ(*l.Ids, (StringMap{{"Trakt", "2"}, {"slug", "s"}}));
}

TEST(JsonConverters, IdsDictionaryMergesCaseVariantsOfAWideObject) {
    // 200,000 keys, then each tenth again in upper case with a number: a look-up that grows with the
    // map makes this read take minutes.
    constexpr int n = 200000;
    std::string doc = R"({"ids": {)";
    for (int i = 0; i < n; ++i) doc += "\"id" + std::to_string(i) + "\": \"v" + std::to_string(i) + "\",";
    for (int i = 0; i < n; i += 10) doc += "\"ID" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    doc.back() = '}';
    doc += "}";
    auto l = Read<Lenient>(doc);
    ASSERT_TRUE(l.Ids);
    ASSERT_EQ(l.Ids->size(), static_cast<std::size_t>(n));
    const auto& entries = l.Ids->Entries();
    for (int i : {0, 1, 10, n - 10, n - 1}) {
        EXPECT_EQ(entries[i].first, "id" + std::to_string(i)) << "the first spelling at its first place";
        EXPECT_EQ(entries[i].second, i % 10 == 0 ? std::to_string(i) : "v" + std::to_string(i)) << "the later value";
    }
    EXPECT_EQ(*l.Ids->Find("id20"), "20");
}

TEST(JsonConverters, IdsDictionaryReadFailures) {
    struct Row {
        const char* doc;
        const char* message;  // a part of the error text
    } rows[] = {{R"({"ids": {"trakt": 1.5}})", "not an integer"},
                {R"({"ids": {"trakt": 9223372036854775808}})", "out of the range"},
                {R"({"ids": {"trakt": {}}})", "expected a string"},
                {R"({"ids": {"trakt": []}})", "expected a string"},
                {R"({"ids": {"": "x"}})", "Property name cannot be null or empty in Ids dictionary."},
                {R"({"ids": {"trakt": "1", )", "Unexpected end when reading dictionary."},
                {R"({"ids": {"trakt": )", "Unexpected end when reading dictionary."},
                {R"({"ids": []})", "expected an object"},
                {R"({"ids": "x"})", "expected an object"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.doc);
        try {
            Read<Lenient>(row.doc);
            ADD_FAILURE() << "read succeeded";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

TEST(JsonConverters, IdsDictionaryWrite) {
    Lenient l;
    l.Ids = StringMap{{"trakt", "123"},     {"imdb", "tt0042"},  {"slug", "TRUE"}, {"tvdb", " 42 "},
                      {"tmdb", "0042"},     {"x", " false "},    {"none", std::nullopt},
                      {"neg", "-17"},       {"big", "99999999999999999999"}};
    // The plain map codec writes every value as text.
    EXPECT_EQ(Write(l.Ids, CompactContract),
              R"({"trakt":"123","imdb":"tt0042","slug":"TRUE","tvdb":" 42 ","tmdb":"0042","x":" false ","none":null,"neg":"-17","big":"99999999999999999999"})");
    // Through the member's converter the same map takes number and boolean forms.
    std::string written = Write(l, CompactContract);
    EXPECT_NE(written.find(
                  R"("ids":{"trakt":123,"imdb":"tt0042","slug":true,"tvdb":42,"tmdb":42,"x":false,"none":null,"neg":-17,"big":"99999999999999999999"})"),
              std::string::npos)
        << written;
    l.Ids.reset();
    EXPECT_NE(Write(l, CompactContract).find(R"("ids":null)"), std::string::npos);
}

TEST(JsonConverters, LenientIntegerText) {
    EXPECT_EQ(ParseLenientInt64("  +12\t"), 12);
    EXPECT_EQ(ParseLenientInt64("-0"), 0);
    EXPECT_FALSE(ParseLenientInt64("1 2"));
    EXPECT_FALSE(ParseLenientInt64("--1"));
    EXPECT_FALSE(ParseLenientInt64(""));
    EXPECT_FALSE(ParseLenientInt64("0x10"));
}

}  // namespace
}  // namespace rz::json::test
