#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/cloud115/OneOneFiveRecords.h"

namespace rz::cloud115::test {
namespace {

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

TEST(StorageItemJsonTest, FolderIsCategoryZeroOnly) {
    for (const auto& [json, folder] : std::vector<std::pair<std::string, bool>>{
             {R"({"fc":"0"})", true}, {R"({"fc":"1"})", false}, {R"({"fc":""})", false}, {"{}", false}})
        EXPECT_EQ(json::Read<StorageItem>(json).IsFolder(), folder) << json;
}

}  // namespace
}  // namespace rz::cloud115::test
