// The header's switcher in the program's own container and windows: a source of the open kind opens in
// place, any other through a restart (here: the windows, the engine and the container made anew in
// this process, as a new process would). Each switch leaves a list or detail page open behind it.
#include <gtest/gtest.h>

#include "SwitchRun.h"

namespace rz::app::test {
namespace switching {

struct SwitchCase {
    const char* Name;
    core::ConnectorType First, Second;
};

class ConfigSwitchWindowTest : public ::testing::TestWithParam<SwitchCase> {};

int RunSwitches(const SwitchCase& c) {
    rz::test::TempHome home;
    return SwitchRun(c.First, c.Second).Run(10);
}

// Each run in a process of its own: the program's container is built once per process.
TEST_P(ConfigSwitchWindowTest, SwitchesBackAndForthWithPagesOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& c = GetParam();
    EXPECT_EXIT(std::_Exit(RunSwitches(c)), ::testing::ExitedWithCode(0), "");
}

// Two sources of one kind, switched in place: the second's covers are cleared from its settings page.
TEST(CoverCacheWindowTest, EachSourceKeepsItsCoversAndItsSettingsPageClearsThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit([] {
                    rz::test::TempHome home;
                    return SwitchRun(core::ConnectorType::Emby, core::ConnectorType::Emby).RunCovers();
                }()),
                ::testing::ExitedWithCode(0), "");
}

TEST(RestartWindowTest, ASwitchWhoseRestartCannotStartSaysWhyAndTheWindowStillCloses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit([] {
                    rz::test::TempHome home;
                    return SwitchRun(core::ConnectorType::Local, core::ConnectorType::Emby).RunRestartThatCannotStart();
                }()),
                ::testing::ExitedWithCode(0), "");
}

// Covers of a server that guards its pictures, and of one that does not.
class CoverAuthorizationWindowTest : public ::testing::TestWithParam<core::ConnectorType> {};

TEST_P(CoverAuthorizationWindowTest, CoversCarryTheEmbyAuthorizationToTheirServerOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto type = GetParam();
    EXPECT_EXIT(std::_Exit([type] {
                    rz::test::TempHome home;
                    return SwitchRun(type, type).RunGuardedCovers();
                }()),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Servers, CoverAuthorizationWindowTest,
                         ::testing::Values(core::ConnectorType::Emby, core::ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Sources, ConfigSwitchWindowTest,
                         ::testing::Values(SwitchCase{"EmbyAndEmby", core::ConnectorType::Emby, core::ConnectorType::Emby},
                                           SwitchCase{"JellyfinAndJellyfin", core::ConnectorType::Jellyfin,
                                                      core::ConnectorType::Jellyfin},
                                           SwitchCase{"EmbyAndJellyfin", core::ConnectorType::Emby,
                                                      core::ConnectorType::Jellyfin},
                                           SwitchCase{"FolderAndEmby", core::ConnectorType::Local,
                                                      core::ConnectorType::Emby}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace switching
}  // namespace rz::app::test
