/*
 * Runs AppViewModel inside a ShellFixture, whose fake windows count what is done to them and whose
 * Events list records, in order, the steps that reach the process: release, start, reclaim, exit
 * and fatal. Most launch tests first store a configuration row and settings, then launch, and
 * judge the result by the windows made, the tips shown, the events and the settings left. Order
 * matters there, because the launch decides from what is stored when it runs. Other tests make
 * windows by hand and call one operation directly. QCoro::waitFor blocks until a coroutine has
 * finished, so the checks after it see the final state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>
#include <optional>
#include <vector>

#include "ShellTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/library/items/KernelLibraryContext.h"
#include "core/Paths.h"
#include "data-center/CoreDataService.h"
#include "platform/SettingsContainer.h"
#include "support/LockedRows.h"

namespace rz::app::test {
namespace {

// One main server and two backup lines, "a" and "b". The lines are JSON held inside a JSON string,
// hence the escaped quotes. Tests below depend on the ids, names, order and ports, so a change
// here changes their expected values.
const std::string EmbyDetail =
    R"({"Name":"Home server","UserName":"u","UserId":"1","Host":"http://127.0.0.1","Port":8096,"Path":"",)"
    R"("Password":"","AccessToken":"t","BackupLinesJson":"[{\"Id\":\"a\",\"Name\":\"Line A\",\"Host\":\"http://10.0.0.1\",\"Port\":8096,\"Path\":\"\"},{\"Id\":\"b\",\"Name\":\"Line B\",\"Host\":\"http://10.0.0.2\",\"Port\":8096,\"Path\":\"\"}]"})";

// GoogleTest builds a new object of this class for each test, so no test sees the windows or
// events of another one's fixture.
class AppViewModelTest : public ::testing::Test {
protected:
    ShellFixture f;

    // Returns only when the launch coroutine has ended, whether it opened a window, restarted or
    // gave up.
    void Launch() { QCoro::waitFor(f.App().LaunchAsync()); }
};

// The library's questions, through the program's context, reach the main window's dialog and get its answer.
TEST_F(AppViewModelTest, TheLibraryContextAsksTheMainWindowAndGetsItsAnswer) {
    KernelLibraryContext context(*f.Kernel(), {});
    // The spy has to be connected before the first question, since it records only signals sent
    // after that.
    QSignalSpy asked(&f.App(), &AppViewModel::confirmRequested);
    // No window to ask in: no.
    EXPECT_FALSE(QCoro::waitFor(context.ConfirmAsync("Tip", "Open it anyway?")));
    EXPECT_EQ(asked.count(), 0);

    auto* main = f.Windows().Make(WindowKind::Main);
    // The coroutine runs at once up to the point where it waits for an answer, so the signal is
    // already recorded when the call returns. The task is kept and awaited only after
    // answerConfirm; waiting first would block with nobody to answer.
    auto yes = context.ConfirmAsync("Tip", "Open it anyway?");
    ASSERT_EQ(asked.count(), 1);
    // The signal carries the question's id, then the title, then the text.
    EXPECT_EQ(asked[0][1].toString(), "Tip");
    EXPECT_EQ(asked[0][2].toString(), "Open it anyway?");
    f.App().answerConfirm(asked[0][0].toInt(), true);
    EXPECT_TRUE(QCoro::waitFor(std::move(yes)));

    auto no = context.ConfirmAsync("Tip", "Really?");
    ASSERT_EQ(asked.count(), 2);
    // Ids have to differ between questions, otherwise a late click on an old dialog would answer
    // the new one.
    EXPECT_NE(asked[1][0].toInt(), asked[0][0].toInt());
    f.App().answerConfirm(asked[0][0].toInt(), true);  // the old question's id: not this one
    f.App().answerConfirm(asked[1][0].toInt(), false);
    f.App().answerConfirm(asked[1][0].toInt(), true);  // a second click after the answer
    EXPECT_FALSE(QCoro::waitFor(std::move(no)));

    // A newer question answers the older one no and keeps its own.
    auto older = context.ConfirmAsync("Tip", "First");
    auto newer = context.ConfirmAsync("Tip", "Second");
    // Four in all: the two questions answered above, then "First" at index 2 and "Second" at index
    // 3.
    ASSERT_EQ(asked.count(), 4);
    EXPECT_FALSE(QCoro::waitFor(std::move(older)));
    f.App().answerConfirm(asked[3][0].toInt(), true);
    EXPECT_TRUE(QCoro::waitFor(std::move(newer)));

    // The main window going away answers no.
    auto open = context.ConfirmAsync("Tip", "Third");
    // The close has to come before the wait: nothing else here answers this question.
    main->Close();
    EXPECT_FALSE(QCoro::waitFor(std::move(open)));
}

// A question is asked over the window the user sees, whichever road it comes from: the library over
// the main window, the startup page alone, the startup page shown over the hidden main window.
TEST_F(AppViewModelTest, AQuestionIsAskedOverTheWindowThatIsShown) {
    // One arrangement of windows. An empty asked means that no window can put the question, so the
    // answer is no.
    struct Case {
        const char* name;
        bool main, mainShown, startup, startupShown, startupLast;
        std::optional<WindowKind> asked;
    };
    // The last-active flag matters only while both windows are shown. With both hidden, the main
    // window is still the one asked.
    const Case cases[] = {
        {"the main window alone", true, true, false, false, false, WindowKind::Main},
        {"the startup window alone", false, false, true, true, true, WindowKind::Startup},
        {"the startup page over the hidden main window", true, false, true, true, true, WindowKind::Startup},
        {"both shown, the main window last active", true, true, true, true, false, WindowKind::Main},
        {"both shown, the startup window last active", true, true, true, true, true, WindowKind::Startup},
        {"everything hidden to the tray", true, false, true, false, true, WindowKind::Main},
        {"no window", false, false, false, false, false, std::nullopt},
    };
    // All cases share the test's one fixture, so each has to close its windows before the next
    // begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& shell = f;
        FakeWindow *main = nullptr, *startup = nullptr;
        if (c.main) main = shell.Windows().Make(WindowKind::Main);
        if (c.startup) startup = shell.Windows().Make(WindowKind::Startup);
        // Shown in order, the last active one last.
        for (auto* w :
             c.startupLast ? std::vector<FakeWindow*>{main, startup} : std::vector<FakeWindow*>{startup, main})
            if (w) w->Activate();
        // Hiding comes after activation, so a hidden window may still be the one activated last,
        // as in the tray case.
        if (main && !c.mainShown) main->Hide();
        if (startup && !c.startupShown) startup->Hide();
        QSignalSpy overMain(&shell.App(), &AppViewModel::confirmRequested);
        QSignalSpy overStartup(&shell.App(), &AppViewModel::startupConfirmRequested);
        auto asked = shell.App().ConfirmAsync("Tip", "Go on?");
        // An empty optional is unequal to either kind, so the "no window" case expects 0 from both
        // signals.
        EXPECT_EQ(overMain.count(), c.asked == WindowKind::Main ? 1 : 0);
        EXPECT_EQ(overStartup.count(), c.asked == WindowKind::Startup ? 1 : 0);
        // Takes whichever signal was sent. With no window this is the empty startup spy, and the
        // next line then answers nothing.
        auto& spy = overMain.count() ? overMain : overStartup;
        if (spy.count()) shell.App().answerConfirm(spy[0][0].toInt(), true);
        // Each question that reached a window was answered yes, and one that reached none comes
        // back as no, so the result equals "some window was asked".
        EXPECT_EQ(QCoro::waitFor(std::move(asked)), c.asked.has_value());
        // A pointer is null when the case did not make that window.
        for (auto* w : {main, startup})
            if (w) w->Close();
    }
}

// The exit a termination signal runs: every window closes as through the tray's Exit, the event
// loop is left with 0, and a second signal while it runs changes nothing.
TEST_F(AppViewModelTest, QuitClosesTheWindowsAndLeavesWithZeroOnce) {
    auto* main = f.Windows().Make(WindowKind::Main);
    auto* other = f.Windows().Make(WindowKind::Startup);
    QCoro::waitFor(f.App().QuitAsync());
    EXPECT_TRUE(f.App().ExitFromTray());
    EXPECT_EQ(main->Closes, 1);
    EXPECT_EQ(other->Closes, 1);
    EXPECT_TRUE(f.App().Windows().isEmpty());
    // The exit code is part of the event text. The same list after the second QuitAsync proves
    // that no further exit was requested.
    EXPECT_EQ(f.Events, std::vector<std::string>{"exit:0"});
    QCoro::waitFor(f.App().QuitAsync());
    EXPECT_EQ(f.Events, std::vector<std::string>{"exit:0"});
}

// With neither a stored row nor a last-opened id, the launch shows and activates the startup
// window. The database file exists afterwards even though nothing was stored.
TEST_F(AppViewModelTest, WithoutStoredConfigurationOpensTheStartupWindow) {
    Launch();
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Startup), 1);
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 0);
    EXPECT_EQ(f.Windows().Created[0]->Activations, 1);
    EXPECT_TRUE(f.Events.empty());
    EXPECT_TRUE(std::filesystem::exists(AppViewModel::DatabasePath()));
}

// The stored settings have no Name, so the shown name comes from the folder: "/media/Movies/"
// gives "Movies", the trailing slash notwithstanding.
TEST_F(AppViewModelTest, WithStoredConfigurationOpensTheMainWindowAndRecordsTheOpening) {
    f.StoreConfig(MakeConfig("local-1", ConnectorType::Local, R"({"Path":"/media/Movies/"})"));
    // The setting holds the id of the row stored above; the two have to match for the launch to
    // find it.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "local-1");
    Launch();
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Startup), 0);
    EXPECT_EQ(f.App().ConfigName(), "Movies");
    EXPECT_EQ(f.App().GetConnectorType(), ConnectorType::Local);
    EXPECT_FALSE(f.App().IsOnlineService());
    // Reads the row back from the store rather than from the view model, so the opening time is
    // known to have been written.
    auto stored = f.Kernel()->GetRequiredService<data::CoreDataService>()->GetConnectorConfigByIdAsync("local-1");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->LastOpenTime.has_value());
}

// A start that changes no setting leaves the settings file as it was (each save is a flushed rewrite).
TEST_F(AppViewModelTest, StartingIntoAStoredConfigurationRewritesNoSettings) {
    f.StoreConfig(MakeConfig("local-1", ConnectorType::Local, R"({"Path":"/media/Movies/"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "local-1");
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::LaunchWithLastConfig, true);
    const auto file = SettingsToolkit::Shared()->GetSettingContainer()->FilePath();
    // The word struct is needed, because stat is also the name of the function called below. All
    // settings are written before this point; a write after it would itself change the file's
    // time.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    Launch();
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A save writes a new file over the old one (two saves may get the old inode back).
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // A rewrite within the same second shows only in the nanoseconds, so both parts are compared.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig));
}

// The restart mark outranks LaunchWithLastConfig: that setting is false here, yet the main window
// opens. The mark is removed on use, so it forces one start only.
TEST_F(AppViewModelTest, SwitchMarkLoadsTheLastConfigurationOnceEvenWhenReopeningIsOff) {
    f.StoreConfig(
        MakeConfig("smb-1", ConnectorType::Smb, R"({"Name":"NAS","IP":"10.0.0.5","UserName":"","Password":""})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "smb-1");
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::LaunchWithLastConfig, false);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, true);
    Launch();
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    EXPECT_EQ(f.App().ConfigName(), "NAS");
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig));
}

// The id points to no row. The launch removes the setting before it restarts; were it kept, the
// new process would meet the same missing row and restart again.
TEST_F(AppViewModelTest, DeletedLastConfigurationIsForgottenAndTheProgramRestarts) {
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "gone");
    Launch();
    // The order is the rule: release comes before the new process is started, and the exit is
    // requested only once that start has succeeded.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"release", "start", "exit:0"}));
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig));
    EXPECT_TRUE(f.Windows().Created.empty());
}

// The event loop ended while the launch waited for the store to open (a termination signal in the
// first moments): the launch ends there, opening no window and starting no restart, instead of
// staying suspended to the end of the process.
TEST_F(AppViewModelTest, ALaunchWhoseEventLoopEndedStopsAtItsNextStep) {
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "gone");
    auto launch = f.App().LaunchAsync();
    // LaunchAsync has returned at its first wait, so the mark is set while the launch is
    // suspended. It sees the mark when it resumes.
    f.App().MarkEventLoopEnded();
    QCoro::waitFor(std::move(launch));
    EXPECT_TRUE(f.Events.empty());
    EXPECT_TRUE(f.Windows().Created.empty());
    // The same stored id makes a full launch forget the setting and restart. That it is still
    // there shows the launch stopped before that step.
    EXPECT_TRUE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig));
}

TEST_F(AppViewModelTest, RestartThatCannotStartTheNewProcessKeepsTheProgramAndSaysSo) {
    // Makes the fixture's start of a new process report failure.
    f.StartSucceeds = false;
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "gone");
    Launch();
    // After the failed start the released key is taken back and no exit follows. The launch then
    // goes on to the startup window.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"release", "start", "reclaim"}));
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Startup), 1);
    // Said in the window that opened (none was open when the restart failed).
    EXPECT_EQ(f.Windows().Created[0]->Tips,
              (std::vector<std::pair<QString, kit::InfoType>>{{ResourceToolkit::Text(StringNames::RestartFailed),
                                                               kit::InfoType::Error}}));
}

TEST_F(AppViewModelTest, RestartSavesTheMainWindowBeforeGivingTheKeyUp) {
    auto* main = f.Windows().Make(WindowKind::Main);
    // True means that the new process was started and the exit requested; the failing case further
    // down returns false.
    EXPECT_TRUE(f.App().Restart());
    EXPECT_EQ(main->StatesSaved, 1);
    EXPECT_EQ(f.Events, (std::vector<std::string>{"release", "start", "exit:0"}));
}

// The program goes on: its window says that it could not start again and what to do, reacts to its
// close button again, and the next start opens what the user set (not the switch's source by force).
TEST_F(AppViewModelTest, FailedRestartShowsAnErrorTipInTheOpenWindow) {
    f.StartSucceeds = false;
    auto* main = f.Windows().Make(WindowKind::Main);
    // Set as a switch of source would leave it. If it survived the failed restart, the next start
    // would open the last configuration even with reopening turned off.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::RestartBecauseSwitchConfig, true);
    EXPECT_FALSE(f.App().Restart());
    ASSERT_EQ(main->Tips.size(), 1u);
    EXPECT_EQ(main->Tips[0].first, ResourceToolkit::Text(StringNames::RestartFailed));
    EXPECT_EQ(main->Tips[0].second, kit::InfoType::Error);
    // Ends in reclaim where a successful restart ends in exit:0.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"release", "start", "reclaim"}));
    EXPECT_EQ(main->StatesSaved, 1);
    EXPECT_EQ(main->Registrations, 1);
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::RestartBecauseSwitchConfig));
}

// A damaged database is kept aside and the start goes on with a new one, saying where the old one is.
TEST_F(AppViewModelTest, CorruptDatabaseIsKeptAsideAndTheStartGoesOnSayingWhere) {
    // An SQLite file begins with a fixed header text. These 4096 bytes lack it, so the file is
    // found not to be a database.
    const std::string garbage(4096, 'x');
    rz::test::WriteFile(AppViewModel::DatabasePath(), garbage);
    Launch();
    EXPECT_TRUE(f.Events.empty()) << "no fatal error, no exit";
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Startup), 1);
    const auto& tips = f.Windows().Created[0]->Tips;
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, kit::InfoType::Warning);
    // The end of the kept file's name is not fixed, so the folder is searched by prefix. The path
    // found is then used to build the expected tip, which ties the message to the real file.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(AppViewModel::DatabasePath().parent_path()))
        if (entry.path().filename().string().starts_with("core.sqlite.bad-")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    // The same bytes under the new name: the damaged file was neither repaired nor emptied.
    EXPECT_EQ(rz::test::ReadFile(kept[0]), garbage);
    EXPECT_EQ(tips[0].first,
              ResourceToolkit::Format(StringNames::DatabaseResetTemplate, {QString::fromStdString(kept[0].string())}));
}

// A database the program cannot open is a sentence naming the file, without SQLite's text.
TEST_F(AppViewModelTest, UnusableDatabaseShowsWhichFileAndExits) {
    // Makes the database path itself a directory, which cannot be opened as a file. The inner
    // folder lets the last check show that nothing was moved or removed.
    std::filesystem::create_directories(AppViewModel::DatabasePath() / "inside");
    Launch();
    // The message comes before the exit, and the code is 1 where an ordinary exit gives 0.
    EXPECT_EQ(f.Events, (std::vector<std::string>{"fatal", "exit:1"}));
    EXPECT_EQ(f.FatalMessage, ResourceToolkit::Format(StringNames::DatabaseUnusableTemplate,
                                                      {QString::fromStdString(AppViewModel::DatabasePath().string())}));
    EXPECT_TRUE(f.Windows().Created.empty());
    EXPECT_TRUE(std::filesystem::is_directory(AppViewModel::DatabasePath() / "inside")) << "left as it is";
}

// The row exists but its settings cannot be used. Unlike a missing row, this causes no restart:
// the same run goes on to the startup page and shows the error there.
TEST_F(AppViewModelTest, UnreadableLastConfigurationOpensTheStartupPageWithTheErrorAndIsForgotten) {
    struct Case {
        const char* Name;
        bool Locked;  // else damaged settings
    };
    for (const Case& c : {Case{"damaged settings", false}, Case{"settings locked by a lost key", true}}) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fixture of its own, because a launch leaves a window and its tip behind
        // and the checks below count both.
        ShellFixture shell;
        // The damaged row fails as JSON. The locked one starts out valid, so that only the lock
        // makes it unreadable.
        shell.StoreConfig(MakeConfig("bad", ConnectorType::Emby, c.Locked ? EmbyDetail : "{not json"));
        std::string stored;
        // Has to follow StoreConfig, as it works on the row stored there. The returned text is
        // compared with the row at the end, to show that the launch did not write to it.
        if (c.Locked) stored = rz::test::LockConfigRow(AppViewModel::DatabasePath(), "bad");
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "bad");
        QCoro::waitFor(shell.App().LaunchAsync());
        EXPECT_TRUE(shell.Events.empty()) << "no fatal error, no exit, no restart";
        EXPECT_EQ(shell.Windows().CountOf(WindowKind::Main), 0);
        ASSERT_EQ(shell.Windows().CountOf(WindowKind::Startup), 1);
        auto* startup = shell.Windows().Created[0].get();
        EXPECT_EQ(startup->Activations, 1);
        ASSERT_EQ(startup->Tips.size(), 1u);
        EXPECT_EQ(startup->Tips[0].first, ResourceToolkit::Text(StringNames::LastConfigUnreadable));
        EXPECT_EQ(startup->Tips[0].second, kit::InfoType::Error);
        EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig)) << "the next start is normal";
        // No half-opened configuration may stay in the view model behind the startup page.
        EXPECT_FALSE(shell.App().Config().has_value());
        auto store = shell.Kernel()->GetRequiredService<data::CoreDataService>();
        if (c.Locked)
            EXPECT_EQ(rz::test::StoredDetail(AppViewModel::DatabasePath(), "bad"), stored) << "left as it is";
        else
            EXPECT_TRUE(store->GetConnectorConfigByIdAsync("bad")) << "kept for the startup page to remove";
    }
}

TEST_F(AppViewModelTest, ADamagedSettingsFileIsToldOnceWithWhereItWasKept) {
    // The list of set-aside files belongs to the process, not to a fixture. Taking it empties it;
    // otherwise leftovers could break the count of one tip below.
    platform::SettingsContainer::TakeSetAsideFiles();  // earlier tests' files
    rz::test::WriteFile(core::LocalFolder() / "Settings" / "damaged.json", "{\"a\": ");
    // Opening the cut-off JSON is what sets the file aside, so it has to happen before the launch
    // that reports it.
    platform::SettingsContainer::Open("damaged");
    Launch();
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Startup), 1);
    auto& tips = f.Windows().Created[0]->Tips;
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, kit::InfoType::Warning);
    // Only the folder and the start of the new name are checked, because what follows "bad-" is
    // not fixed.
    EXPECT_TRUE(tips[0].first.contains(QString::fromStdString((core::LocalFolder() / "Settings").string()) +
                                       "/damaged.json.bad-"))
        << tips[0].first.toStdString();

    // A second launch in the same process opens a second startup window, Created[1]. It has no tip
    // because the first launch took the list.
    Launch();  // told once
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Startup), 2);
    EXPECT_TRUE(f.Windows().Created[1]->Tips.empty());
}

TEST_F(AppViewModelTest, BackupLinesFollowTheRememberedLine) {
    f.StoreConfig(MakeConfig("emby-1", ConnectorType::Emby, EmbyDetail));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "emby-1");
    // The key is the configuration's id followed by "_LastSelectedLineId", so each source
    // remembers its own line. The value "b" picks the second line of EmbyDetail.
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>("emby-1_LastSelectedLineId", "b");
    Launch();
    ASSERT_EQ(f.App().Lines().size(), 2);
    EXPECT_FALSE(f.App().Lines()[0]->IsSelected());
    EXPECT_TRUE(f.App().Lines()[1]->IsSelected());
    EXPECT_FALSE(f.App().IsLinesEmpty());
    EXPECT_EQ(f.App().SelectedBackupLineName(), "Line B");
    EXPECT_TRUE(f.App().IsOnlineService());
    EXPECT_TRUE(f.App().IsAvatarShown());
    EXPECT_EQ(f.App().ConfigName(), "Home server");
}

// An empty BackupLinesJson means no lines and is no error. The main server is not counted as a
// line, so the list stays empty.
TEST_F(AppViewModelTest, ConfigurationWithoutBackupLinesHasNoSelectedLine) {
    f.StoreConfig(MakeConfig(
        "jf", ConnectorType::Jellyfin,
        R"({"Name":"JF","UserName":"u","Host":"http://127.0.0.1","Port":8096,"Path":"","Password":"","AccessToken":"t","BackupLinesJson":""})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "jf");
    Launch();
    EXPECT_TRUE(f.App().Lines().isEmpty());
    EXPECT_TRUE(f.App().IsLinesEmpty());
    EXPECT_TRUE(f.App().SelectedBackupLineName().isEmpty());
}

// The main server comes first, then the lines in stored order, each as scheme, host and port
// without a path.
TEST_F(AppViewModelTest, ServerOriginsAreTheExactServersOfTheConfiguration) {
    f.StoreConfig(MakeConfig("emby-1", ConnectorType::Emby, EmbyDetail));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "emby-1");
    Launch();
    EXPECT_EQ(f.App().ServerOrigins(),
              (std::vector<std::string>{"http://127.0.0.1:8096", "http://10.0.0.1:8096", "http://10.0.0.2:8096"}));
}

// Windows are made in the order listed, and both numbers index that list. An Expected of -1 means
// that the tip is shown nowhere.
struct TipCase {
    const char* Name;
    std::vector<WindowKind> Windows;
    int Activated;  // index into Windows, or -1
    int Expected;   // index of the window that shows the tip, or -1
};

// Has no shared fixture member; the test body builds a ShellFixture for each case.
class TipRoutingTest : public ::testing::TestWithParam<TipCase> {};

TEST_P(TipRoutingTest, TipGoesToTheRightWindow) {
    ShellFixture f;
    const auto& c = GetParam();
    std::vector<FakeWindow*> windows;
    for (auto kind : c.Windows) windows.push_back(f.Windows().Make(kind));
    // With -1 no window is activated, which leaves the choice to the fallback.
    if (c.Activated >= 0) windows[c.Activated]->Activate();
    QCoro::waitFor(f.App().ShowTipAsync("hello", kit::InfoType::Success));
    for (int i = 0; i < static_cast<int>(windows.size()); ++i)
        EXPECT_EQ(windows[i]->Tips.size(), i == c.Expected ? 1u : 0u) << c.Name << " window " << i;
}

// The active window gets the tip if it is of a kind that shows tips, otherwise the first such
// window does. In the second case window 0 is active but of kind Other, so the tip goes to window
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, TipRoutingTest,
                         ::testing::Values(TipCase{"activated main", {WindowKind::Startup, WindowKind::Main}, 1, 1},
                                           TipCase{"activated other falls back to first tip window",
                                                   {WindowKind::Other, WindowKind::Main, WindowKind::Startup},
                                                   0,
                                                   1},
                                           TipCase{"nothing activated", {WindowKind::Startup}, -1, 0},
                                           TipCase{"only a non-tip window", {WindowKind::Other}, 0, -1},
                                           TipCase{"no window", {}, -1, -1}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "activated main" becomes "activated_main". The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(AppViewModelTest, ThemeGoesToEveryWindowAndHideHidesThemAll) {
    auto* a = f.Windows().Make(WindowKind::Main);
    auto* b = f.Windows().Make(WindowKind::Other);
    // The command takes the theme as an int, so the enum value is converted here.
    f.App().ChangeThemeCommand()->execute(static_cast<int>(kit::ElementTheme::Light));
    EXPECT_EQ(a->Themes, std::vector<kit::ElementTheme>{kit::ElementTheme::Light});
    EXPECT_EQ(b->Themes, std::vector<kit::ElementTheme>{kit::ElementTheme::Light});
    f.App().HideAllWindows();
    EXPECT_EQ(a->Hides + b->Hides, 2);
}

TEST_F(AppViewModelTest, ActivationFromALaterLaunchBringsTheMainWindowForwardUnlessClosing) {
    auto* main = f.Windows().Make(WindowKind::Main);
    f.App().CheckActivateArguments();
    EXPECT_EQ(main->Activations, 1);
    // Once closing has begun, a later launch must not bring the window back; the count below stays
    // at 1.
    f.App().SetIsClosed();
    f.App().CheckActivateArguments();
    EXPECT_EQ(main->Activations, 1);
}

TEST_F(AppViewModelTest, ActivationFromALaterLaunchBringsTheStartupWindowForwardWhenItIsTheOneShown) {
    auto* other = f.Windows().Make(WindowKind::Other);
    auto* startup = f.Windows().Make(WindowKind::Startup);
    f.App().CheckActivateArguments();
    EXPECT_EQ(startup->Activations, 1);
    EXPECT_EQ(other->Activations, 0);
    // The startup window is still open. The main window takes precedence as soon as it exists,
    // although it was made last.
    auto* main = f.Windows().Make(WindowKind::Main);
    f.App().CheckActivateArguments();
    EXPECT_EQ(main->Activations, 1) << "the main window, when there is one";
    EXPECT_EQ(startup->Activations, 1);
}

// A missing stored version counts as a new one, so the first check shows the notice. The next
// check finds nothing new.
TEST_F(AppViewModelTest, UpdateNoticeShowsOnceAfterEveryNewVersion) {
    f.App().CheckUpdate();
    EXPECT_TRUE(f.App().IsUpdateShown());
    f.App().HideUpdate();
    f.App().CheckUpdate();
    EXPECT_FALSE(f.App().IsUpdateShown());
    // Stands for an update: the stored version now differs from the running one, so the notice
    // returns although it was hidden before.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppVersion, "0.0.0.1-old");
    f.App().CheckUpdate();
    EXPECT_TRUE(f.App().IsUpdateShown());
}

}  // namespace
}  // namespace rz::app::test
