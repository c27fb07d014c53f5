#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QTest>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/shell/QmlWindows.h"
#include "app/common/PendingMarker.h"
#include "app/common/SettingsToolkit.h"
#include "core/HttpClient.h"
#include "ui-kit/QmlEngine.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

// BackupLinesJson is a JSON array held inside a JSON string, hence the escaped quotes. The order
// of its entries matters: line a is tried before line b, and Lines()[1] is b.
const std::string EmbyWithTwoLines =
    R"({"Name":"E","UserName":"u","UserId":"1","Host":"http://main.lan","Port":8096,"Path":"","Password":"",)"
    R"("AccessToken":"t","BackupLinesJson":"[{\"Id\":\"a\",\"Name\":\"A\",\"Host\":\"http://a.lan\",\"Port\":8096,\"Path\":\"\"},{\"Id\":\"b\",\"Name\":\"B\",\"Host\":\"http://b.lan\",\"Port\":8096,\"Path\":\"\"}]"})";

TEST(MainWindowConnectionTest, FallsBackToTheFirstBackupLineThatAnswers) {
    ShellFixture f;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    std::vector<std::string> tried;
    // The hook must be in place before the window is created, since the "main" entry expected
    // below comes from the probe sent during creation. A call without a line means the main
    // address. Only b answers true, so the search has to pass main and a first.
    f.App().Hooks().TestConnection = [&](ConnectorConfig, std::optional<BackupLine> line) -> QCoro::Task<bool> {
        tried.push_back(line ? line->Id.value_or("") : "main");
        co_return line && line->Id == "b";
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    QCoro::waitFor(window->LoadLastOpenConfigAsync(true));
    EXPECT_EQ(tried, (std::vector<std::string>{"main", "a", "b"}));
    EXPECT_EQ(f.App().SelectedBackupLineName(), "B");
    EXPECT_TRUE(f.App().Lines()[1]->IsSelected());
    EXPECT_FALSE(f.App().Lines()[0]->IsSelected());
    // The key is the config's id followed by a suffix, so each config remembers its own line.
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("e_LastSelectedLineId", ""), "b");
    EXPECT_FALSE(f.App().IsOverallLoading());
    EXPECT_TRUE(f.App().Config() && f.App().GetConnectorType() == ConnectorType::Emby);

    // Line b is now selected, so this load starts from it; the main address, which would answer
    // false, is not asked again.
    tried.clear();
    QCoro::waitFor(window->LoadLastOpenConfigAsync(false));
    EXPECT_EQ(tried, std::vector<std::string>{"b"}) << "the selected line is tested, and no switching without autoSwitch";
    delete window;
}

TEST(MainWindowConnectionTest, TheFirstProbeGoesBeforeTheWindowIsMadeAndItsPassEndsTheTest) {
    ShellFixture f;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    std::vector<std::string> tried;
    std::vector<bool> windowMade;
    // The marker holds the probe open until the test completes it, so the state before and after
    // the answer can be checked separately.
    auto answer = PendingMarker::Create();
    f.App().Hooks().TestConnection = [&](ConnectorConfig, std::optional<BackupLine> line) -> QCoro::Task<bool> {
        tried.push_back(line ? line->Id.value_or("") : "main");
        windowMade.push_back(f.App().MainWindow() != nullptr);
        // The coroutine keeps its own reference to the marker. The test later assigns a new marker
        // to the captured variable, and a probe still waiting must not lose the one it waits on.
        auto wait = answer;
        co_return co_await wait->Wait();
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    EXPECT_EQ(tried, std::vector<std::string>{"main"});
    EXPECT_EQ(windowMade, std::vector<bool>{false}) << "asked before the window's items are made";
    EXPECT_TRUE(f.App().IsConnectionTestPending());
    // The server answers before the window is first activated: the clients go on at once.
    answer->Complete(true);
    // The flag is polled while events run, because the waiting coroutines may need the event loop
    // to resume. The load has not been called yet, so it is the probe's own pass that ends the
    // pending state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.App().IsConnectionTestPending(); }, 5000));
    EXPECT_FALSE(f.App().TakeConnectionFailure());
    QCoro::waitFor(window->LoadLastOpenConfigAsync(true));
    EXPECT_EQ(tried, std::vector<std::string>{"main"}) << "the window's first test takes the probe's answer";
    EXPECT_FALSE(f.App().IsConnectionTestPending());
    EXPECT_FALSE(f.App().IsOverallLoading());
    // A later test asks again.
    answer = PendingMarker::Create();
    // Completed before the load starts, so the second probe finds its answer ready and the wait
    // below cannot hang.
    answer->Complete(true);
    QCoro::waitFor(window->LoadLastOpenConfigAsync(false));
    EXPECT_EQ(tried, (std::vector<std::string>{"main", "main"}));
    delete window;
}

TEST(MainWindowConnectionTest, AFirstProbeStillRunningIsAwaitedByTheWindowsTestAndEndsNoOtherTest) {
    ShellFixture f;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    std::vector<std::shared_ptr<PendingMarker>> answers;
    f.App().Hooks().TestConnection = [&](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> {
        // Each probe gets its own marker, in the order of the calls: answers[0] belongs to the
        // first window and answers[1] to the second. The shared pointer is copied because a later
        // emplace_back may move the vector's elements.
        auto wait = answers.emplace_back(PendingMarker::Create());
        co_return co_await wait->Wait();
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    QmlWindowFactory factory(engine, *f.Kernel());

    // A window closed before its probe answered: the answer that comes later ends nothing.
    delete factory.CreateMainWindow();
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(f.App().IsConnectionTestPending());
    answers[0]->Complete(true);
    rz::test::DrainEvents();  // the late answer has been taken
    EXPECT_TRUE(f.App().IsConnectionTestPending()) << "the closed window's probe ended the new window's test";

    // The window's first test waits for its own probe, asking nothing more.
    auto load = window->LoadLastOpenConfigAsync(true);
    rz::test::DrainEvents();  // the load has gone as far as it goes without the probe's answer
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(f.App().IsOverallLoading());
    // The load is suspended on this marker, so it has to be completed before the blocking wait on
    // the load.
    answers[1]->Complete(true);
    QCoro::waitFor(load);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_FALSE(f.App().IsConnectionTestPending());
    EXPECT_FALSE(f.App().IsOverallLoading());
    delete window;
}

TEST(MainWindowConnectionTest, WhenEveryLineFailsTheStartingAddressStaysSelectedAndTheReasonIsShown) {
    ShellFixture f;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    auto* tips = f.Windows().Make(WindowKind::Startup);
    // A plain false, with no exception, stands for an unreachable server: main, a and b all
    // refuse, and the reason shown is FailureCannotReach.
    f.App().Hooks().TestConnection = [](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> {
        co_return false;
    };
    f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    // Set after the main window is created and before the load, so that the tip raised by the
    // failing load lands in this window, where the test can read it.
    f.App().SetActivatedWindow(tips);
    QCoro::waitFor(window->LoadLastOpenConfigAsync(true));
    // One truth: the title names no line and the switcher marks none.
    EXPECT_EQ(f.App().SelectedBackupLineName(), "");
    EXPECT_FALSE(f.App().SelectedBackupLine());
    for (auto* line : f.App().Lines()) EXPECT_FALSE(line->IsSelected()) << line->Name().toStdString();
    // No line answered, so no line id is stored as the last selected one.
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("e_LastSelectedLineId", ""), "");
    EXPECT_FALSE(f.App().IsOverallLoading());
    ASSERT_FALSE(tips->Tips.empty());
    EXPECT_EQ(tips->Tips.back(), std::make_pair(ResourceToolkit::Text(StringNames::FailureCannotReach), kit::InfoType::Error));
    EXPECT_FALSE(f.App().IsConnectionTestPending());
    delete window;
}

TEST(MainWindowConnectionTest, AFailedTestSaysWhatHappened) {
    struct Case {
        const char* Name;
        std::function<void()> Fail;
        StringNames Text;
    };
    // The text follows from the exception's arguments, not from its message: the true flag gives
    // FailureTimedOut, status 502 gives FailureServerError, and an exception with neither gives
    // FailureCannotReach.
    const std::vector<Case> cases{
        {"hanging", [] { throw core::HttpException("HTTP request to x timed out: Operation too slow", true); },
         StringNames::FailureTimedOut},
        {"down", [] { throw core::HttpException("HTTP request to x failed: Connection refused"); },
         StringNames::FailureCannotReach},
        {"error status", [] { throw core::HttpException("status 502", false, 502); }, StringNames::FailureServerError},
    };
    for (const auto& c : cases) {
        // A new fixture for each case starts with an empty tip list and no kept failure, so the
        // count of one below belongs to this case alone.
        ShellFixture f;
        kit::QmlEngine engine;
        InitializeAppModule(engine);
        auto* tips = f.Windows().Make(WindowKind::Startup);
        auto fail = c.Fail;
        f.App().Hooks().TestConnection = [fail](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> {
            // The co_return after this call is not reached, but it makes the lambda a coroutine.
            // The exception is therefore stored in the task and thrown where the task is awaited,
            // not at the call of the hook.
            fail();
            co_return true;
        };
        f.StoreConfig(MakeConfig("e", ConnectorType::Emby, EmbyWithTwoLines));
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "e");
        ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("e")));
        QmlWindowFactory factory(engine, *f.Kernel());
        auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
        // The hook has already thrown during creation, yet the test still counts as pending.
        // Unlike a pass, a failure is settled by the window's load, which shows the tip and keeps
        // the reason.
        EXPECT_TRUE(f.App().IsConnectionTestPending()) << c.Name << ": the clients wait from the window's start";
        f.App().SetActivatedWindow(tips);
        // Without switching, the backup lines are left alone, and one failed address gives exactly
        // one tip.
        QCoro::waitFor(window->LoadLastOpenConfigAsync(false));
        EXPECT_FALSE(f.App().IsConnectionTestPending()) << c.Name;
        ASSERT_EQ(tips->Tips.size(), 1u) << c.Name;
        EXPECT_EQ(tips->Tips[0], std::make_pair(ResourceToolkit::Text(c.Text), kit::InfoType::Error)) << c.Name;
        // Kept for the shared clients, which report it instead of asking the server again.
        EXPECT_EQ(FailureTextKey(f.App().TakeConnectionFailure()), c.Text) << c.Name;
        delete window;
    }
}

}  // namespace
}  // namespace rz::app::test
