#include <gtest/gtest.h>

#include "TestRecords.h"

namespace rz::json::test {
namespace {

TEST(JsonEnum, WrittenAsNumbersOrNamesByContract) {
    EXPECT_EQ(Write(ProfileConditionType::NotEquals), "2");
    EXPECT_EQ(Write(ProfileConditionType::NotEquals, EmbyContract), "\"NotEquals\"");
    // A value that names no member is written as its number in every contract.
    EXPECT_EQ(Write(static_cast<ProfileConditionType>(0), EmbyContract), "0");
    EXPECT_EQ(Write(static_cast<ProfileConditionType>(99), EmbyContract), "99");
    // Without declared names an enum is always a number.
    EXPECT_EQ(Write(Plain::One, EmbyContract), "1");
}

struct EnumReadRow {
    const char* text;
    const Contract* contract;
    std::optional<int> value;  // nullopt: the read fails
};

TEST(JsonEnum, ReadTable) {
    const EnumReadRow rows[] = {
        {"2", &AppContract, 2},
        {"9", &AppContract, 9},  // unnamed values are kept
        {"-1", &AppContract, -1},
        {"\"NotEquals\"", &AppContract, std::nullopt},
        {"\"2\"", &AppContract, std::nullopt},
        {"null", &AppContract, std::nullopt},
        {"1.5", &AppContract, std::nullopt},
        {"2147483648", &AppContract, std::nullopt},
        {"\"NotEquals\"", &EmbyContract, 2},
        {"\" NotEquals \"", &EmbyContract, 2},
        {"\"notequals\"", &EmbyContract, 2},
        {"\"3\"", &EmbyContract, 3},
        {"\"-7\"", &EmbyContract, -7},
        {"4", &EmbyContract, 4},
        {"99", &EmbyContract, 99},
        {"\"Unknown\"", &EmbyContract, std::nullopt},
        {"\"Equals, NotEquals\"", &EmbyContract, std::nullopt},
        {"\"\"", &EmbyContract, std::nullopt},
        {"null", &EmbyContract, std::nullopt},
        {"true", &EmbyContract, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.contract == &EmbyContract ? " (Emby)" : " (App)"));
        if (row.value) {
            EXPECT_EQ(static_cast<int>(Read<ProfileConditionType>(row.text, *row.contract)), *row.value);
        } else {
            EXPECT_THROW(Read<ProfileConditionType>(row.text, *row.contract), JsonError);
        }
    }
}

TEST(JsonEnum, ListsOfEnumsFollowTheContract) {
    std::vector<ProfileConditionType> days{ProfileConditionType::NotEquals, ProfileConditionType::GreaterThanEqual};
    EXPECT_EQ(Write(days, CompactContract), "[2,4]");
    Contract embyCompact = EmbyContract;
    embyCompact.Indented = false;
    EXPECT_EQ(Write(days, embyCompact), R"(["NotEquals","GreaterThanEqual"])");
    EXPECT_THROW(Read<std::vector<ProfileConditionType>>(R"(["NotEquals"])"), JsonError);
}

}  // namespace
}  // namespace rz::json::test
