#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

TEST(JsonDateTime, WriteForms) {
    struct Row {
        DateTimeOffset value;
        const char* text;
    } rows[] = {
        {DateTimeOffset{}, "0001-01-01T00:00:00+00:00"},
        {DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 0, 120), "2024-05-01T10:20:30+02:00"},
        {DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 5'000'000, 120), "2024-05-01T10:20:30.5+02:00"},
        {DateTimeOffset::FromParts(2024, 5, 1, 10, 20, 30, 1, -330), "2024-05-01T10:20:30.0000001-05:30"},
        {DateTimeOffset::FromParts(2024, 2, 29, 23, 59, 59, 1'234'500, 0), "2024-02-29T23:59:59.12345+00:00"},
        {DateTimeOffset::FromParts(9999, 12, 31, 23, 59, 59, 9'999'999, 0), "9999-12-31T23:59:59.9999999+00:00"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Write(row.value), std::string("\"") + row.text + "\"");
        EXPECT_EQ(Read<DateTimeOffset>(std::string("\"") + row.text + "\"").Ticks, row.value.Ticks) << row.text;
        EXPECT_EQ(Read<DateTimeOffset>(std::string("\"") + row.text + "\"").OffsetMinutes, row.value.OffsetMinutes);
    }
}

TEST(JsonDateTime, ReadsIso8601Forms) {
    struct Row {
        const char* text;
        const char* normalised;
    } rows[] = {
        {"2024-05-01T10:20:30Z", "2024-05-01T10:20:30+00:00"},
        {"2024-05-01T10:20:30.1234567890Z", "2024-05-01T10:20:30.1234567+00:00"},
        {"2024-05-01T10:20+01:00", "2024-05-01T10:20:00+01:00"},
        {"2024-05-01T10:20:30-0800", nullptr},
        {"2024-05-01T10:20:30+14:00", "2024-05-01T10:20:30+14:00"},
        {"2024-05-01T10:20:30+15:00", nullptr},
        {"2024-02-30T00:00:00Z", nullptr},
        {"2023-02-29T00:00:00Z", nullptr},
        {"2024-05-01 10:20:30Z", nullptr},
        {"2024-05-01T24:00:00Z", nullptr},
        {"2024-05-01T10:20:30.Z", nullptr},
        {"24-05-01", nullptr},
        {"2024-05-01Z", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        auto v = DateTimeOffset::ParseIso(row.text);
        if (row.normalised) {
            ASSERT_TRUE(v) << row.text;
            EXPECT_EQ(v->ToIso(), row.normalised);
        } else {
            EXPECT_FALSE(v) << row.text;
        }
    }
    EXPECT_THROW(Read<DateTimeOffset>("null"), JsonError);
    EXPECT_THROW(Read<DateTimeOffset>("1714558830"), JsonError);
    EXPECT_FALSE(Read<std::optional<DateTimeOffset>>("null"));
}

class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        _had = old != nullptr;
        if (_had) _old = old;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        _had ? setenv("TZ", _old.c_str(), 1) : unsetenv("TZ");
        tzset();
    }
    bool _had = false;
    std::string _old;
};

TEST_F(LocalZone, WithoutOffsetTheLocalOffsetOfThatMomentApplies) {
    EXPECT_EQ(DateTimeOffset::ParseIso("2024-01-15T12:00:00")->ToIso(), "2024-01-15T12:00:00+01:00");
    EXPECT_EQ(DateTimeOffset::ParseIso("2024-07-15T12:00:00")->ToIso(), "2024-07-15T12:00:00+02:00");
    EXPECT_EQ(DateTimeOffset::ParseIso("2024-07-15")->ToIso(), "2024-07-15T00:00:00+02:00");
}

TEST(JsonDateTime, EqualityIsByInstant) {
    auto a = DateTimeOffset::FromParts(2024, 5, 1, 12, 0, 0, 0, 120);
    auto b = DateTimeOffset::FromParts(2024, 5, 1, 10, 0, 0, 0, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.ToIso(), b.ToIso());
    EXPECT_EQ(a.ToOffset(0).ToIso(), "2024-05-01T10:00:00+00:00");
    EXPECT_EQ(DateTimeOffset::FromUnixSeconds(0).ToIso(), "1970-01-01T00:00:00+00:00");
    EXPECT_EQ(a.ToUnixSeconds(), 1714557600);
    EXPECT_THROW(DateTimeOffset::FromParts(2024, 2, 30), std::invalid_argument);
}

TEST(JsonGuid, WriteAndReadPairs) {
    auto g = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ASSERT_TRUE(g);
    EXPECT_EQ(Write(*g), "\"0f8fad5b-d9cb-469f-a165-70867728950e\"");
    EXPECT_EQ(g->ToHex(), "0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(Read<Guid>("\"0f8fad5b-d9cb-469f-a165-70867728950e\""), *g);

    Contract plain = AppContract;
    plain.Guids = GuidRead::HyphenatedOrPlain;
    EXPECT_EQ(Read<Guid>("\"0F8FAD5BD9CB469FA16570867728950E\"", plain), *g);
    EXPECT_THROW(Read<Guid>("\"0f8fad5bd9cb469fa16570867728950e\""), JsonError);

    for (const char* bad : {"{0f8fad5b-d9cb-469f-a165-70867728950e}", "0f8fad5b-d9cb-469f-a165-70867728950", "",
                            "0f8fad5b-d9cb-469f-a165_70867728950e", "0g8fad5b-d9cb-469f-a165-70867728950e"})
        EXPECT_FALSE(Guid::Parse(bad, true)) << bad;

    Guid a = Guid::NewGuid(), b = Guid::NewGuid();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.ToString()[14], '4');
}

}  // namespace
}  // namespace rz::json::test
