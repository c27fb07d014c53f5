/*
 * Holds the StringNames enumeration and its key lookups to the keys of en-US.json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/StringNames.h"

namespace rz::app {
namespace {

// An ordered_json keeps the file's order; the plain json type sorts its keys, and positions would
// no longer match members.
nlohmann::ordered_json ReadEnglishStrings() {
    std::ifstream in(std::filesystem::path(RZ_SOURCE_ASSETS) / "strings" / "en-US.json");
    return nlohmann::ordered_json::parse(in);
}

TEST(StringNamesTest, MembersAreTheEnglishKeysInTheFilesOrder) {
    auto texts = ReadEnglishStrings();
    // Stops on a difference in size, so that each index below names a member.
    ASSERT_EQ(texts.size(), StringNamesCount);
    std::size_t index = 0;
    for (const auto& [key, text] : texts.items()) {
        auto name = static_cast<StringNames>(index);
        EXPECT_EQ(KeyOf(name), key) << "member " << index;
        EXPECT_EQ(ParseStringName(key), name) << key;
        ++index;
    }
    EXPECT_EQ(KeyOf(static_cast<StringNames>(StringNamesCount)), "") << "past the last member";
    EXPECT_FALSE(ParseStringName(""));
}

}  // namespace
}  // namespace rz::app
