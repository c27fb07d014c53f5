/*
 * Checks that the machine id is derived from the machine-id file when this holds an id, and is
 * otherwise generated once and kept in the settings. Each test has a temporary home, so its
 * settings start empty, and all but the last name the source file themselves.
 */
#include "platform/MachineId.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/SettingsContainer.h"
#include "support/TempHome.h"

namespace {
using rz::platform::MachineId;
using rz::platform::SettingsContainer;

// The whole string has to match, so 31 or 33 digits, capitals or a line break at the end are
// refused.
bool IsId(const std::string& id) { return std::regex_match(id, std::regex("[0-9a-f]{32}")); }

TEST(MachineId, DerivedFromTheMachineIdFile) {
    rz::test::TempHome home;
    auto file = home.Path() / "machine-id";
    rz::test::WriteFile(file, "0123456789abcdef0123456789abcdef\n");
    auto id = MachineId::Get(file);
    // HMAC-SHA256 keyed with "RarezoRurozo.MachineGuid", first 16 bytes: fixed so device ids never
    // change between versions.
    EXPECT_EQ(id, "eac98d4d6a1a01b42ba3ce7eddb2f00b");
    EXPECT_EQ(MachineId::Get(file), id);

    rz::test::WriteFile(file, "fedcba9876543210fedcba9876543210\n");
    // The same path gives a new id once its content has changed, so the result is not remembered
    // for the path.
    auto other = MachineId::Get(file);
    EXPECT_TRUE(IsId(other));
    EXPECT_NE(other, id);
    EXPECT_FALSE(SettingsContainer::Open("v1")->Contains("GeneratedMachineGuid")) << "nothing generated";
}

TEST(MachineId, GeneratedOnceAndKeptWhenTheFileHasNoId) {
    rz::test::TempHome home;
    auto missing = home.Path() / "no-such-file";
    auto empty = home.Path() / "empty";
    rz::test::WriteFile(empty, " \n");
    auto uninitialized = home.Path() / "uninitialized";
    // systemd writes this word into the file before a machine's first boot is complete, so it is
    // no id.
    rz::test::WriteFile(uninitialized, "uninitialized\n");

    auto id = MachineId::Get(missing);
    EXPECT_TRUE(IsId(id)) << id;
    EXPECT_EQ(MachineId::Get(missing), id);
    // Each unusable source leads to the id that the first call stored.
    EXPECT_EQ(MachineId::Get(empty), id);
    EXPECT_EQ(MachineId::Get(uninitialized), id);
    EXPECT_EQ(SettingsContainer::Open("v1")->Get<std::string>("GeneratedMachineGuid"), id);

    std::string otherHomeId;
    {
        // The inner home has settings of its own. When it ends, the first home is in force again,
        // which the last check needs.
        rz::test::TempHome otherHome;
        otherHomeId = MachineId::Get(missing);
    }
    EXPECT_NE(otherHomeId, id) << "random, not derived from anything";
    EXPECT_EQ(MachineId::Get(missing), id) << "kept in the settings file";
}

TEST(MachineId, ADamagedStoredIdIsReplaced) {
    rz::test::TempHome home;
    auto settings = SettingsContainer::Open("v1");
    // A number stands where a string is expected, which must lead to a new id and not to an error.
    settings->Set("GeneratedMachineGuid", std::int32_t{5});
    auto id = MachineId::Get(home.Path() / "missing");
    EXPECT_TRUE(IsId(id));
    // The container was opened before the id was made, yet it has to show the new value.
    EXPECT_EQ(settings->Get<std::string>("GeneratedMachineGuid"), id);
    EXPECT_EQ(MachineId::Get(home.Path() / "missing"), id);
}

TEST(MachineId, TheDefaultSourceGivesAStableId) {
    rz::test::TempHome home;
    // The result depends on the machine that runs the test, so only its form and its stability can
    // be checked.
    auto id = MachineId::Get();
    EXPECT_TRUE(IsId(id));
    EXPECT_EQ(MachineId::Get(), id);
}

}  // namespace
