#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

TEST(JsonValue, HashOfFreshRecordsCountsEnumerationsOnly) {
    EXPECT_EQ(Hash(NameLongIdPair{}), 41);         // no enumeration member
    EXPECT_EQ(Hash(ProfileCondition{}), 142721);  // two enumerations at 0
    ProfileCondition c;
    c.Condition = ProfileConditionType::Equals;
    c.Property = ProfileConditionValue::Width;
    EXPECT_EQ(Hash(c), 142784);  // 142721 + 59 * 1 + 4
}

struct OnlyBool {
    std::optional<bool> Flag;
};
struct OnlyDouble {
    std::optional<double> Value;
};
struct OnlyFloat {
    std::optional<float> Value;
};
struct OnlyDate {
    std::optional<DateTimeOffset> At;
};
struct OnlyLong {
    std::optional<std::int64_t> Value;
};

}  // namespace
}  // namespace rz::json::test

RZ_RECORD(rz::json::test::OnlyBool, RZ_FIELD(Flag))
RZ_RECORD(rz::json::test::OnlyDouble, RZ_FIELD(Value))
RZ_RECORD(rz::json::test::OnlyFloat, RZ_FIELD(Value))
RZ_RECORD(rz::json::test::OnlyDate, RZ_FIELD(At))
RZ_RECORD(rz::json::test::OnlyLong, RZ_FIELD(Value))

namespace rz::json::test {
namespace {

TEST(JsonValue, OptionalBoolHashesAndCompares) {
    EXPECT_EQ(Hash(OnlyBool{}), 41);
    EXPECT_EQ(Hash(OnlyBool{false}), 2419);
    EXPECT_EQ(Hash(OnlyBool{true}), 2420);
    EXPECT_FALSE(Equals(OnlyBool{false}, OnlyBool{}));
}

TEST(JsonValue, NumbersHashByPattern) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Equals(OnlyDouble{nan}, OnlyDouble{-nan}));
    EXPECT_EQ(Hash(OnlyDouble{nan}), 2419 + 0x7FF00000);
    EXPECT_TRUE(Equals(OnlyDouble{0.0}, OnlyDouble{-0.0}));
    EXPECT_EQ(Hash(OnlyDouble{0.0}), Hash(OnlyDouble{-0.0}));
    EXPECT_EQ(Hash(OnlyDouble{1.0}), 2419 + 0x3FF00000);
    EXPECT_EQ(Hash(OnlyFloat{std::numeric_limits<float>::quiet_NaN()}), 2419 + 0x7F800000);
    EXPECT_EQ(Hash(OnlyFloat{-0.0f}), 2419);
    EXPECT_EQ(Hash(OnlyLong{0x100000002LL}), 2419 + 3);  // low 32 bits XOR high 32 bits
    EXPECT_EQ(Hash(OnlyLong{-1}), 2419);
}

TEST(JsonValue, DateTimesCompareByInstant) {
    OnlyDate a{DateTimeOffset::FromParts(2024, 5, 1, 12, 0, 0, 0, 120)};
    OnlyDate b{DateTimeOffset::FromParts(2024, 5, 1, 10, 0, 0, 0, 0)};
    EXPECT_TRUE(Equals(a, b));
    EXPECT_EQ(Hash(a), Hash(b));
    EXPECT_NE(ToText(a), ToText(b));
    EXPECT_EQ(Hash(a), static_cast<std::int32_t>(2419u + static_cast<std::uint32_t>(HashInt64(a.At->UtcTicks()))));
}

TEST(JsonValue, ListsCompareElementWise) {
    Sample a, b;
    a.Tags = List<std::string>::value_type{"x", std::nullopt};
    b.Tags = List<std::string>::value_type{"x", std::nullopt};
    EXPECT_TRUE(Equals(a, b));
    EXPECT_EQ(Hash(a), Hash(b));
    b.Tags = List<std::string>::value_type{std::nullopt, "x"};
    EXPECT_FALSE(Equals(a, b));
    Sample empty, none;
    empty.Tags.emplace();
    EXPECT_FALSE(Equals(empty, none));
    EXPECT_NE(Hash(empty), Hash(none));
}

TEST(JsonValue, TextAndNestedRecordsCompareExactly) {
    Sample a, b;
    a.Name = "Name";
    b.Name = "name";
    EXPECT_FALSE(Equals(a, b));
    Sample withFresh, withNull;
    withFresh.Nested.emplace();
    EXPECT_FALSE(Equals(withFresh, withNull));
    StringMap m1{{"a", "1"}, {"b", "2"}}, m2{{"b", "2"}, {"a", "1"}};
    a = b = Sample{};
    a.Map = m1;
    b.Map = m2;
    EXPECT_FALSE(Equals(a, b));  // maps compare in order
    b.Map = m1;
    EXPECT_TRUE(Equals(a, b));
    EXPECT_EQ(Hash(a), Hash(b));
}

TEST(JsonValue, TextForm) {
    ProfileCondition fresh;
    EXPECT_EQ(ToText(fresh), "class ProfileCondition {\n  Condition: 0\n  Property: 0\n  Value: \n  IsRequired: \n}\n");
    ProfileCondition c;
    c.Condition = ProfileConditionType::Equals;
    c.IsRequired = false;
    Sample s;
    s.Nested = c;
    s.Ratio = 0.1;
    s.Tags.emplace();
    std::string text = ToText(s);
    EXPECT_NE(text.find("  Nested: class ProfileCondition {\n  Condition: Equals\n  Property: 0\n  Value: \n"
                        "  IsRequired: False\n}\n\n  Items: \n  Tags: List\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Ratio: 0.1\n"), std::string::npos);
}

TEST(JsonValue, CredentialsAreMaskedAndFlagsLeaveMembersOut) {
    UserLike u;
    u.Name = "ann";
    u.Password = "hunter2";
    u.LocationType = "Remote";
    u.Cache = "c";
    std::string text = ToText(u);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("  Password: ********\n"), std::string::npos);
    EXPECT_EQ(text.find("Cache"), std::string::npos);
    u.Password.reset();
    EXPECT_NE(ToText(u).find("  Password: \n"), std::string::npos);
    // Masking changes nothing in JSON; NotInJson members are neither written nor read.
    u.Password = "hunter2";
    EXPECT_EQ(Write(u, CompactContract), R"({"Name":"ann","Password":"hunter2","Cache":"c"})");
    EXPECT_FALSE(Read<UserLike>(R"({"LocationType": "Remote"})").LocationType);
    // NotInValue members do not count for equality or hash.
    UserLike other = u;
    other.Cache = "different";
    EXPECT_TRUE(Equals(u, other));
    EXPECT_EQ(Hash(u), Hash(other));
}

TEST(JsonValue, UntypedValuesCompareByContent) {
    Sample a, b;
    a.Source = Any::FromJson("[1,2]");
    b.Source = Any::FromJson("[1,2]");
    EXPECT_TRUE(Equals(a, b));
    EXPECT_EQ(Hash(a), Hash(b));
    ProfileCondition c;
    a.Source = Any::From(c);
    b.Source = Any::From(c);
    EXPECT_TRUE(Equals(a, b));
    b.Source = Any();
    EXPECT_FALSE(Equals(a, b));
}

}  // namespace
}  // namespace rz::json::test
