#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/cloud115/OneOneFiveRecords.h"
#include "core/json/JsonError.h"

namespace rz::cloud115::test {
namespace {

TEST(StorageItemJsonTest, PlayLengthIsReadLeniently) {
    struct Case {
        std::string Value;
        int Expected;
    };
    const std::vector<Case> cases = {
        {"125", 125},   {"\"125\"", 125}, {"\" -7 \"", -7}, {"12.5", 0},         {"\"abc\"", 0},
        {"null", 0},    {"true", 0},      {"{}", 0},        {"2147483648", 0}, {"\"2147483648\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        auto item = json::Read<StorageItem>(R"({"fid":"1","play_long":)" + c.Value + "}");
        EXPECT_EQ(item.PlayDuration, c.Expected);
    }
}

TEST(StorageItemJsonTest, TextPlayLengthIsWrittenBackAsANumberWithEveryKeyInOrder) {
    auto item = json::Read<StorageItem>(R"({"fid":"1","FID":"x","extra":[1,2],"play_long":"125"})");
    EXPECT_EQ(item.FileId, "1");
    auto text = json::Write(item);
    EXPECT_NE(text.find("\"play_long\": 125"), std::string::npos) << text;
    EXPECT_LT(text.find("\"fid\""), text.find("\"pid\""));
    EXPECT_LT(text.find("\"thumb\""), text.find("\"uo\""));
    EXPECT_EQ(text.find("FID"), std::string::npos);
    EXPECT_EQ(json::Read<StorageItem>(text).PlayDuration, 125);
}

TEST(StorageItemJsonTest, StrictMembersStillFail) {
    EXPECT_THROW(json::Read<StorageItem>(R"({"isp":"1"})"), json::JsonError);
    EXPECT_EQ(json::Read<StorageItem>(R"({"play_long":"1"})").PlayDuration, 1);
    EXPECT_FALSE(json::Read<StorageItem>(R"({"fl":null})").Tags.has_value());
    EXPECT_TRUE(json::Read<StorageItem>(R"({"fl":[]})").Tags->empty());
}

TEST(StorageItemJsonTest, FolderIsCategoryZeroOnly) {
    for (const auto& [json, folder] : std::vector<std::pair<std::string, bool>>{
             {R"({"fc":"0"})", true}, {R"({"fc":"1"})", false}, {R"({"fc":""})", false}, {"{}", false}})
        EXPECT_EQ(json::Read<StorageItem>(json).IsFolder(), folder) << json;
}

}  // namespace
}  // namespace rz::cloud115::test
