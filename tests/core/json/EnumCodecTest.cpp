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
        // Every white space counts at the ends: line breaks, form feed, the no-break and ideographic spaces.
        {"\"\\nNotEquals\\r\\n\"", &EmbyContract, 2},
        {"\"\\t\\u000bNotEquals\\f\"", &EmbyContract, 2},
        {"\"\\u00a0NotEquals\\u3000\"", &EmbyContract, 2},
        {"\"\\u2028\\u2003 3 \\u0085\"", &EmbyContract, 3},
        {"\"Not Equals\"", &EmbyContract, std::nullopt},
        {"\"\\u200bNotEquals\"", &EmbyContract, std::nullopt},  // a zero-width space is no white space
        {"\"\\u001fNotEquals\"", &EmbyContract, std::nullopt},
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

bool AcceptEveryName(std::string_view) { return true; }
bool RefuseEveryName(std::string_view) { return false; }

TEST(JsonEnum, TheContractDecidesAboutUnknownNames) {
    Contract lenient = EmbyContract;
    lenient.UnknownEnumNames = &AcceptEveryName;
    EXPECT_EQ(static_cast<int>(Read<ProfileConditionType>("\"Sideways\"", lenient)), 0);
    // Known names, numbers and digits still read as themselves; what is no enumeration value still fails.
    EXPECT_EQ(static_cast<int>(Read<ProfileConditionType>("\" notequals\\n\"", lenient)), 2);
    EXPECT_EQ(static_cast<int>(Read<ProfileConditionType>("\"7\"", lenient)), 7);
    EXPECT_THROW(Read<ProfileConditionType>("null", lenient), JsonError);
    EXPECT_THROW(Read<ProfileConditionType>("true", lenient), JsonError);
    EXPECT_EQ(Read<std::vector<ProfileConditionType>>(R"(["Sideways","NotEquals"])", lenient),
              (std::vector<ProfileConditionType>{ProfileConditionType{}, ProfileConditionType::NotEquals}));
    lenient.UnknownEnumNames = &RefuseEveryName;
    EXPECT_THROW(Read<ProfileConditionType>("\"Sideways\"", lenient), JsonError);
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
