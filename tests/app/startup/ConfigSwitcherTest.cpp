// The configuration switcher: its list, its search and the ways it opens a configuration.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/FakeWindows.h"
#include "app/common/PageFrames.h"
#include "SharedClientsTestSupport.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "support/LockedRows.h"

namespace rz::app::sharedtest {
namespace {

// The folder is pasted into the JSON as it stands, so pass no quote or backslash. The day counts
// in January 2026: `Local("old", "o", 2)` has the path /media/o and was last opened on the 2nd at
// 12. With nullopt the open time is not set at all, which stands for a configuration that was
// never opened.
ConnectorConfig Local(const std::string& id, const std::string& folder, std::optional<int> openedDay) {
    auto config = MakeConfig(id, ConnectorType::Local, R"({"Path":"/media/)" + folder + R"("})");
    if (openedDay) config.LastOpenTime = json::DateTimeOffset::FromParts(2026, 1, *openedDay, 12);
    return config;
}

class ConfigSwitcherTest : public ::testing::Test {
protected:
    // Keep this above `vm`: members are initialised in declaration order and the view model is
    // resolved from the fixture. On the way out `vm` is released first.
    SharedClientsFixture fx;
    std::shared_ptr<ConfigSwitcherViewModel> vm = fx.Get<ConfigSwitcherViewModel>();

    // Keeps the order of the list, so a test of the sorting can compare the result directly; a
    // test that does not care about order sorts it first.
    std::vector<std::string> ListedIds(const QList<ConnectorConfigItemViewModel*>& items) {
        std::vector<std::string> ids;
        for (auto* item : items) ids.push_back(item->Id().toStdString());
        return ids;
    }
};

// The days 9 and 2 and no day at all must come out in that order, whatever order they were stored
// in. The open configuration is left out, although its day 5 would place it between the other two.
TEST_F(ConfigSwitcherTest, ListsTheOtherConfigurationsLatestOpenedFirst) {
    fx.StoreConfig(Local("never", "n", std::nullopt));
    fx.StoreConfig(Local("old", "o", 2));
    fx.StoreConfig(Local("new", "w", 9));
    fx.Open(Local("current", "c", 5));
    Await(vm->InitializeAsync());
    EXPECT_EQ(ListedIds(vm->Configs()), (std::vector<std::string>{"new", "old", "never"}));
    EXPECT_FALSE(vm->IsNoOtherConfigs());
    EXPECT_FALSE(vm->IsLotsOfConfigs());
    for (auto* item : vm->Configs()) EXPECT_FALSE(item->EnableContextMenu());
}

// The row has to be stored before it can be locked, and locked before the view model reads the
// list. Its day 4 is later than day 3 of the readable one, so a load that stopped at the first bad
// row would list nothing.
TEST_F(ConfigSwitcherTest, AConfigurationThatCannotBeUnlockedLeavesTheOthersListed) {
    fx.StoreConfig(Local("readable", "r", 3));
    fx.StoreConfig(Local("locked", "l", 4));
    rz::test::LockConfigRow(AppViewModel::DatabasePath(), "locked");
    fx.Open(Local("current", "c", 5));
    Await(vm->InitializeAsync());
    EXPECT_EQ(ListedIds(vm->Configs()), (std::vector<std::string>{"readable"}));
}

// Both halves have an empty list; what differs is the flag. With a plain local source open it is
// true, and with an open source that has a backup line it is false, because there is still
// something to switch to.
TEST_F(ConfigSwitcherTest, NoOtherConfigurationUnlessBackupLinesExist) {
    fx.Open(Local("current", "c", 1));
    Await(vm->InitializeAsync());
    EXPECT_TRUE(vm->Configs().isEmpty());
    EXPECT_TRUE(vm->IsNoOtherConfigs());

    EmbyConnectorConfig emby = json::Read<EmbyConnectorConfig>(EmbyDetail("http://e", 8096, "t"));
    // The lines are JSON text held in a string field, so writing the configuration nests one JSON
    // document inside another.
    emby.BackupLinesJson = R"([{"Id":"l1","Name":"Office","Host":"http://office","Port":80,"Path":""}])";
    fx.Open(MakeConfig("emby", ConnectorType::Emby, json::Write(emby)));
    ASSERT_FALSE(fx.App().IsLinesEmpty());
    auto second = std::make_shared<ConfigSwitcherViewModel>(fx.Kernel());
    // With the Emby source open, "current" has become one of the others. It has to go before the
    // second view model loads, or the list would not be empty and the flag would prove nothing
    // about backup lines.
    fx.Store().DeleteConnectorConfigAsync(Local("current", "c", 1));
    Await(second->InitializeAsync());
    EXPECT_TRUE(second->Configs().isEmpty());
    EXPECT_FALSE(second->IsNoOtherConfigs());
}

// The count leaves out the open configuration. Five others, six stored in all, still show no
// search box; the sixth other one brings it.
TEST_F(ConfigSwitcherTest, SearchBoxFromSixConfigurations) {
    fx.Open(Local("current", "c", 1));
    for (int i = 0; i < 5; ++i) fx.StoreConfig(Local("l" + std::to_string(i), "f" + std::to_string(i), 2));
    Await(vm->InitializeAsync());
    EXPECT_EQ(vm->Configs().size(), 5);
    EXPECT_FALSE(vm->IsLotsOfConfigs());
    // A new view model loads its own list, so the check does not depend on whether `vm` notices a
    // configuration stored after its load.
    auto more = std::make_shared<ConfigSwitcherViewModel>(fx.Kernel());
    fx.StoreConfig(Local("l5", "f5", 2));
    Await(more->InitializeAsync());
    EXPECT_TRUE(more->IsLotsOfConfigs());
}

TEST_F(ConfigSwitcherTest, SearchMatchesNamesDetailsAndKindsButNeverSecrets) {
    fx.Open(Local("current", "c", 1));
    fx.StoreConfig(MakeConfig("e1", ConnectorType::Emby,
                              EmbyDetail("http://emby.lan", 8096, "tok-SECRET-123", "ann", "hunter2", "Living room")));
    fx.StoreConfig(MakeConfig("s1", ConnectorType::Smb,
                              R"({"Name":"Attic","IP":"192.168.7.7","UserName":"joe","Password":"p4ss-word"})"));
    fx.StoreConfig(Local("l1", "Movies", 3));
    Await(vm->InitializeAsync());
    // `ids` may be written in any order, as both sides are sorted before the comparison.
    // `noResult` is separate from an empty `ids`, because an empty list does not always mean that
    // a search failed.
    struct Case {
        QString keyword;
        std::vector<std::string> ids;
        bool noResult;
    };
    // The last two rows differ on purpose: a keyword of blanks lists all three configurations,
    // while the empty keyword lists none and still does not report a search without hits.
    const Case cases[] = {
        {"EMBY", {"e1"}, false},            // the kind's name, any case
        {"living", {"e1"}, false},          // the display name
        {"192.168.7", {"s1"}, false},       // a stored detail
        {"hunter2", {}, true},              // a password
        {"SECRET-123", {}, true},           // a token
        {"p4ss", {}, true},
        {"   ", {"e1", "s1", "l1"}, false}, // blanks trim to the empty text
        {"", {}, false},
    };
    // One view model takes all the keywords in turn, so each search must also replace what the one
    // before it left: "living" has to find e1 again after "EMBY", and the blanks must clear the
    // no-result state set by "p4ss".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        vm->SetSearchKeyword(c.keyword);
        auto ids = ListedIds(vm->SearchResult());
        std::sort(ids.begin(), ids.end());
        auto expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(vm->IsNoSearchResult(), c.noResult);
    }
}

TEST_F(ConfigSwitcherTest, OpeningTheSameKindSwitchesInPlace) {
    fx.Open(Local("current", "c", 5));
    fx.StoreConfig(Local("next", "n", 2));
    Await(vm->InitializeAsync());
    BackupLine line;
    line.Id = "l1";
    // A line is selected beforehand so that the check for none after the switch can fail; it
    // belonged to the source being left.
    fx.App().SetSelectedBackupLine(line);
    QSignalSpy closeRequests(vm.get(), &ConfigSwitcherViewModel::requestCloseSwitcher);
    vm->Configs().first()->Activate();
    EXPECT_EQ(closeRequests.size(), 1);
    EXPECT_FALSE(fx.App().SelectedBackupLine());
    EXPECT_TRUE(fx.Events.empty());  // no restart
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "next");
    // The list is refreshed after `Activate` has returned, hence the wait. The two configurations
    // trade places: "next" is open now, and "current" is the other one.
    ASSERT_TRUE(WaitUntil([&] { return ListedIds(vm->Configs()) == std::vector<std::string>{"current"}; }));
}

// The one rule both roads of a switch (the switcher, the startup page over the main window) follow:
// another kind, or the setting to restart always, takes a new process.
TEST_F(ConfigSwitcherTest, ASwitchRestartsForAnotherKindOrWhenTheSettingAsks) {
    fx.Open(Local("current", "c", 5));
    struct Case {
        ConnectorType Type;
        bool Always, Restarts;
    };
    // Local is the open kind. Only the first row has neither reason to restart, the last has both,
    // and the two between have one each. Rows one and three differ in the setting alone, so it
    // must be read at each call.
    for (const auto& c : {Case{ConnectorType::Local, false, false}, Case{ConnectorType::Emby, false, true},
                          Case{ConnectorType::Local, true, true}, Case{ConnectorType::Jellyfin, true, true}}) {
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartWhenReloadConfig, c.Always);
        EXPECT_EQ(fx.App().SwitchRestarts(c.Type), c.Restarts)
            << static_cast<int>(c.Type) << (c.Always ? " with the setting" : "");
    }
}

// While the switch waits for the stored configuration it holds no navigation service: one held
// across the wait would outlive a container freed meanwhile.
TEST_F(ConfigSwitcherTest, AnInPlaceSwitchHoldsNoNavigationServiceWhileItWaits) {
    fx.Open(Local("current", "c", 5));
    fx.StoreConfig(Local("next", "n", 2));
    MainFrame main;
    OverlayFrame overlay;
    fx.Get<NavigationViewModel>()->Initialize(&main, &overlay, ConnectorType::Local);
    // A weak pointer adds nothing to the use count, and the shared pointer returned here is gone
    // at the end of the statement. The count taken next is therefore what the rest of the
    // application holds.
    std::weak_ptr<NavigationViewModel> navigation = fx.Get<NavigationViewModel>();
    const long held = navigation.use_count();
    auto task = fx.App().ClearCurrentAppStatesAsync("next");
    ASSERT_FALSE(task.isReady());  // waiting for the configuration's read
    EXPECT_EQ(navigation.use_count(), held);
    Await(std::move(task));
    ASSERT_TRUE(fx.App().Config());
    EXPECT_EQ(fx.App().Config()->Id, "next");
    // The count must also be back to its start once the switch is done, so no reference is left
    // behind.
    EXPECT_EQ(navigation.use_count(), held);
}

TEST_F(ConfigSwitcherTest, OpeningAnotherKindOrWithRestartSettingRestarts) {
    fx.Open(Local("current", "c", 5));
    fx.StoreConfig(MakeConfig("emby", ConnectorType::Emby, EmbyDetail("http://e", 1, "")));
    Await(vm->InitializeAsync());
    vm->Configs().first()->Activate();
    // The order is part of the check: "release" has to come before "start", and the exit comes
    // last with code 0.
    EXPECT_EQ(fx.Events, (std::vector<std::string>{"release", "start", "exit:0"}));
    EXPECT_TRUE(SettingsToolkit::ReadLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, false));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "emby");

    // Both the events and the flag are reset, or the second half would pass on what the first one
    // left behind.
    fx.Events.clear();
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, false);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartWhenReloadConfig, true);
    fx.OpenStored("current");
    vm->ReloadCurrentConfig();  // the same kind, but restarting is asked for
    EXPECT_EQ(fx.Events, (std::vector<std::string>{"release", "start", "exit:0"}));
    EXPECT_TRUE(SettingsToolkit::ReadLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, false));
}

// "Add another source" shows the startup page in this process over the main window (no restart, the
// open source stays the last opened); a source of another kind chosen there opens by a restart into it.
TEST_F(ConfigSwitcherTest, AddingAnotherShowsTheStartupPageInThisProcess) {
    fx.Open(Local("current", "c", 5));
    fx.StoreConfig(MakeConfig("emby", ConnectorType::Emby, EmbyDetail("http://e", 1, "")));
    test::FakeWindowFactory windows(fx.App());
    fx.App().SetWindowFactory(&windows);
    // Declared after `windows`, so it is destroyed before it: the application lets go of the
    // factory while the factory still exists, even when an ASSERT leaves the test early.
    struct Unset {
        AppViewModel& app;
        ~Unset() { app.SetWindowFactory(nullptr); }
    } unset{fx.App()};
    QSignalSpy closeRequests(vm.get(), &ConfigSwitcherViewModel::requestCloseSwitcher);

    vm->AddAnotherConfig();
    vm->AddAnotherConfig();  // a second press shows the same page
    EXPECT_TRUE(fx.Events.empty());  // no restart
    EXPECT_EQ(closeRequests.size(), 2);
    // This has to stop the test on failure, because the next line reads the first window created.
    ASSERT_EQ(windows.CountOf(WindowKind::Startup), 1);
    EXPECT_EQ(windows.Created[0]->Activations, 2);
    EXPECT_TRUE(fx.App().HasMainWindow());
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "current");

    // Another kind: a restart into it (the open kind opens in place: QmlShellTest).
    EXPECT_TRUE(Await(fx.App().OpenConfigOverMainWindowAsync("emby")));
    EXPECT_EQ(fx.Events, (std::vector<std::string>{"release", "start", "exit:0"}));
    EXPECT_TRUE(SettingsToolkit::ReadLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, false));
    // No configuration with this id was stored, and the call answers false instead of throwing.
    EXPECT_FALSE(Await(fx.App().OpenConfigOverMainWindowAsync("gone")));
}

TEST_F(ConfigSwitcherTest, RootLayoutTipIsRequestedOnce) {
    fx.Open(Local("current", "c", 5));
    fx.StoreConfig(Local("other", "o", 1));
    QSignalSpy tips(vm.get(), &ConfigSwitcherViewModel::switcherTipRequested);
    Await(vm->InitializeForRootLayoutAsync());
    // The second view model has never asked for the tip itself, so its silence shows that the
    // request is remembered outside the view model. Each spy is connected before its
    // initialisation, or it would miss the signal.
    auto again = std::make_shared<ConfigSwitcherViewModel>(fx.Kernel());
    QSignalSpy tips2(again.get(), &ConfigSwitcherViewModel::switcherTipRequested);
    Await(again->InitializeForRootLayoutAsync());
    EXPECT_EQ(tips.size(), 1);
    EXPECT_EQ(tips2.size(), 0);
}

}  // namespace
}  // namespace rz::app::sharedtest
