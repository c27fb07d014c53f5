#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/Json.h"

namespace rz::json::test {
namespace {

std::string Key(std::size_t i) {
    std::string key = "k";
    key += std::to_string(i);
    return key;
}

// An object with keys k0..k(n-1), then every third key once more with a new value.
std::string ObjectWithRepeats(std::size_t n) {
    std::string text = "{";
    auto member = [&](std::size_t i, const char* value) {
        text.append("\"").append(Key(i)).append("\":\"").append(value).append(std::to_string(i)).append("\",");
    };
    for (std::size_t i = 0; i < n; ++i) member(i, "first");
    for (std::size_t i = 0; i < n; i += 3) member(i, "later");
    text.back() = '}';
    return text;
}

// Small maps are searched in order, large ones through the index: both keep the same rules.
class StringMapSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(StringMapSizes, ReadKeepsFirstOrderAndTakesTheLaterValueOfARepeatedKey) {
    const std::size_t n = GetParam();
    auto map = Read<StringMap>(ObjectWithRepeats(n));
    ASSERT_EQ(map.size(), n);
    std::size_t i = 0;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(key, Key(i));
        EXPECT_EQ(value, (i % 3 == 0 ? "later" : "first") + std::to_string(i));
        ++i;
    }
    EXPECT_EQ(*map.Find(Key(n - 1)), (n - 1) % 3 == 0 ? "later" + std::to_string(n - 1) : "first" + std::to_string(n - 1));
    EXPECT_EQ(map.Find("missing"), nullptr);
    EXPECT_EQ(map.Find("K0"), nullptr) << "keys compare exactly";
}

TEST_P(StringMapSizes, RemoveAndSetKeepLookUpsRight) {
    const std::size_t n = GetParam();
    StringMap map;
    for (std::size_t i = 0; i < n; ++i) map.Set(Key(i), std::to_string(i));
    ASSERT_TRUE(map.Remove(Key(1)));
    EXPECT_FALSE(map.Remove(Key(1)));
    EXPECT_FALSE(map.Contains(Key(1)));
    // Entries after the removed one are still found at their new places.
    for (std::size_t i = 2; i < n; ++i) ASSERT_EQ(*map.Find(Key(i)), std::to_string(i)) << i;
    map.Set(Key(1), "again");
    map.Set(Key(0), std::nullopt);
    EXPECT_EQ(map.size(), n);
    EXPECT_EQ(map.Entries().back().first, Key(1)) << "a removed key comes back at the end";
    EXPECT_EQ(*map.Find(Key(1)), "again");
    ASSERT_NE(map.Find(Key(0)), nullptr);
    EXPECT_FALSE(*map.Find(Key(0)));

    StringMap copy = map;
    copy.Set(Key(n - 1), "changed");
    EXPECT_EQ(*map.Find(Key(n - 1)), std::to_string(n - 1)) << "a copy has its own entries";
    EXPECT_EQ(*copy.Find(Key(n - 1)), "changed");
    StringMap moved = std::move(copy);
    EXPECT_EQ(*moved.Find(Key(n - 1)), "changed");
    EXPECT_EQ(moved.size(), n);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StringMapSizes, ::testing::Values(3u, 16u, 17u, 40u, 1000u));

TEST(StringMap, EqualityFollowsTheEntriesInOrder) {
    StringMap a, b;
    for (std::size_t i = 0; i < 40; ++i) a.Set(Key(i), "v");
    for (std::size_t i = 0; i < 40; ++i) b.Set(Key(39 - i), "v");
    EXPECT_NE(a, b);
    StringMap c = a;
    EXPECT_EQ(a, c);
}

// A reply with a map of 300,000 keys: a look-up that grows with the map makes this read take minutes.
TEST(StringMap, AWideObjectReadsInLinearTime) {
    constexpr std::size_t n = 300000;
    auto map = Read<StringMap>(ObjectWithRepeats(n));
    ASSERT_EQ(map.size(), n);
    EXPECT_EQ(map.Entries()[n - 1].first, Key(n - 1));
    EXPECT_EQ(*map.Find(Key(n - 3)), "later" + std::to_string(n - 3));
}

}  // namespace
}  // namespace rz::json::test
