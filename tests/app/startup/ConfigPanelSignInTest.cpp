/*
 * Drives the Emby and Jellyfin panels against a fake HTTP server in the same process. A test posts
 * the sign-in, then asks the server for its name; the panel keeps the sign-in result, and a save
 * stores its token without signing in again. Changing the form or showing the panel anew drops the
 * kept result, which the tests prove by counting requests to the sign-in path. Hold keeps a reply
 * back, so that timeouts, cancelling and reopening can be tried while a request is still under
 * way.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "FakeEmbyServer.h"
#include "SharedClientsTestSupport.h"
#include "StartupPageTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/JellyfinConfigPanelViewModel.h"

namespace rz::app::test {
namespace {
using emby::test::FakeEmbyServer;

// Emby requests carry the "/emby" prefix; the Jellyfin tests below use the same path without it.
// The string both registers the reply and looks up the recorded requests, so the two must match
// exactly.
const char* SignInPath = "/emby/Users/AuthenticateByName";

// The values are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes.
std::string AuthReply(const std::string& token, const std::string& userId) {
    return "{\"User\":{\"Id\":\"" + userId + "\",\"Name\":\"alice\"},\"AccessToken\":\"" + token +
           "\",\"ServerId\":\"s1\"}";
}

// With the name left out, the form has none, and the panel's own choice of a name becomes visible
// after a test.
void Fill(StartupPageControlBase& panel, const std::string& host, const QString& name = {}) {
    panel.SetConfigName(name);
    panel.SetHost(QString::fromStdString(host));
    panel.SetUserName("alice");
    panel.SetPassword("pw");
}

std::vector<ConnectorConfig> Stored(StartupFixture& f) { return f.Store().GetConnectorConfigsAsync(); }

using sharedtest::WaitUntil;

// A request handler that does not answer until released (or 10 s passed); released when it goes.
class Hold {
public:
    // A failing ASSERT leaves a test before its own call to Release. Releasing here wakes the
    // waiting handlers, which would otherwise sit out their full wait.
    ~Hold() { Release(); }
    void Release() {
        // The flag changes under the same mutex that the waiting side uses to check it, so the
        // wake-up cannot fall between its check and its sleep. All waiters are woken, as several
        // requests may be held at once.
        std::lock_guard lock(_mutex);
        _released = true;
        _wake.notify_all();
    }
    FakeEmbyServer::Handler Handler(std::string reply, int status = 200) {
        // Reply and status are captured by value because the handler runs later, when Handler has
        // long returned. It also captures this, so the Hold must still exist while requests are
        // being answered.
        return [this, reply, status](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            // The predicate is tested before sleeping, so a request that arrives after Release is
            // answered at once, and a wake-up without a release does not let the reply through.
            _wake.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
            res.status = status;
            res.set_content(reply, "application/json");
        };
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    // Goes from false to true once and is not reset, so a Hold serves for one blocking phase.
    bool _released = false;
};

// Port 1 on the loopback: nothing listens, connections are refused at once.
const std::string DeadServer = "http://127.0.0.1:1";

// Gives each test a server that accepts the sign-in and a panel shown as a new form.
class EmbyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are default replies. A test that registers another one for the same path replaces
        // it, as several below do.
        server.OnJson("POST", SignInPath, AuthReply("token-a", "user-a"));
        server.OnJson("GET", "/emby/System/Info", "{\"ServerName\":\"Living room\"}");
        // Clearing comes before onShown, so the panel opens for a new configuration and not for an
        // edit.
        f.Page().clearModifyConfig();
        panel().onShown();
    }
    EmbyConfigPanelViewModel& panel() { return f.Page().EmbyPanel(); }

    StartupFixture f;
    FakeEmbyServer server;
};

TEST_F(EmbyPanelTest, TestSignsInNamesTheConfigurationAndSaveStoresTheToken) {
    Fill(panel(), server.Url() + "/");
    QCoro::waitFor(panel().TestAsync());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::TestConnectionSuccess)});
    // The name field was left empty, so the panel filled it with the ServerName from the second
    // request.
    EXPECT_EQ(panel().ConfigName(), "Living room");
    auto signIn = server.RequestsTo(SignInPath);
    ASSERT_EQ(signIn.size(), 1u);
    // The quotes and the case matter: "Pw" is the JSON key and "pw" is the password typed by Fill.
    // Both must be in the body.
    EXPECT_NE(signIn[0].Body.find("\"Pw\""), std::string::npos) << signIn[0].Body;
    EXPECT_NE(signIn[0].Body.find("\"pw\""), std::string::npos) << signIn[0].Body;
    // rfind with position 0 can match only at the start, so this is a test for a prefix; the rest
    // of the header is left open.
    EXPECT_EQ(signIn[0].Header("X-Emby-Authorization").rfind("Emby UserId=\"somebody\", Client=\"RarezoRurozo\"", 0), 0u);
    // The server query used the new token: one sign-in only.
    EXPECT_EQ(server.RequestsTo("/emby/System/Info").size(), 1u);

    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 1u);  // the kept result
    auto stored = Stored(f);
    ASSERT_EQ(stored.size(), 1u);
    auto settings = json::Read<EmbyConnectorConfig>(*stored[0].DetailJson);
    EXPECT_EQ(settings.Name, "Living room");
    EXPECT_EQ(settings.AccessToken, "token-a");
    EXPECT_EQ(settings.UserId, "user-a");
    EXPECT_EQ(settings.Host, "http://127.0.0.1");
    // The port is read from the server's address instead of being written as a number. Host is
    // stored without it.
    EXPECT_EQ(settings.Port, QUrl(QString::fromStdString(server.Url())).port());
    EXPECT_EQ(settings.Path, "/");
    // Saving also remembers the configuration as the last one opened, under the same id as the
    // stored row.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), *stored[0].Id);
}

TEST_F(EmbyPanelTest, ChangingTheFormDropsTheKeptSignIn) {
    FakeEmbyServer other;  // refuses everyone
    other.OnJson("POST", SignInPath, "{\"error\":\"bad\"}", 401);
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().TestAsync());
    ASSERT_EQ(f.Window().TipsOf(kit::InfoType::Success).size(), 1u);

    // Another server: Save must not store the first server's token.
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    // The kept token belongs to the first server. The single request at the second server shows
    // that Save signed in anew, and its 401 leads to the dialog and leaves the store empty.
    panel().SetHost(QString::fromStdString(other.Url()));
    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(other.RequestsTo(SignInPath).size(), 1u);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(Stored(f).empty());

    // Back to the first server, another password: a fresh sign-in again.
    panel().SetHost(QString::fromStdString(server.Url()));
    panel().SetPassword("other");
    QCoro::waitFor(panel().SaveAsync());
    // The test made the first request and this save the second. Typing the first address again
    // does not bring the old result back; the fake server answers any password alike.
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 2u);
    EXPECT_EQ(Stored(f).size(), 1u);
}

TEST_F(EmbyPanelTest, ShowingThePanelAgainDropsTheKeptSignIn) {
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().TestAsync());
    // The form ends up with exactly the values it had before, so a comparison of fields alone
    // would find no change. The count of 2 shows that onShown itself drops the result.
    panel().onShown();  // hidden and shown again, then the same form typed in
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 2u);
}

TEST_F(EmbyPanelTest, ReplyWithoutTokenSavesNothing) {
    // The request succeeds and the reply is valid JSON, but the token in it is empty. That is
    // reported with a tip, not with the dialog used for failed requests.
    server.OnJson("POST", SignInPath, "{\"AccessToken\":\"\"}");
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().SaveAsync());  // runs the test itself
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::EmbyConnectionFailed)});
    QCoro::waitFor(panel().SaveAsync());  // the kept token-less result: no new sign-in, no tip
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 1u);
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error).size(), 1u);
    EXPECT_TRUE(Stored(f).empty());
    EXPECT_FALSE(panel().IsConnecting());
}

TEST_F(EmbyPanelTest, RefusedSignInShowsTheErrorDialog) {
    // The body is not JSON, and the message must still be the one for refused credentials, so it
    // has to follow from the status 401.
    server.OnJson("POST", SignInPath, "wrong password", 401);
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().TestAsync());
    // ASSERT guards the indexing below, which would read an empty list if no dialog had been asked
    // for. The first argument of the signal is the title, the second the explanation.
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs[0][0].toString(), Text(StringNames::TestConnectionFailed));
    EXPECT_EQ(dialogs[0][1].toString(), Text(StringNames::FailureRefusedCredentials));
    EXPECT_TRUE(f.Window().TipsOf(kit::InfoType::Success).empty());
    EXPECT_FALSE(panel().IsConnecting());
}

TEST_F(EmbyPanelTest, EditingShowsThePortAndKeepsBackupLines) {
    EmbyConnectorConfig stored;
    stored.Name = "Old";
    stored.UserName = "alice";
    stored.Host = "http://127.0.0.1";
    stored.Port = QUrl(QString::fromStdString(server.Url())).port();
    stored.Path = "/";
    stored.Password = "pw";
    stored.AccessToken = "old-token";
    // The form does not show backup lines, so saving has to carry them over from the stored
    // settings. They are a JSON text inside the settings, compared character by character.
    stored.BackupLinesJson = "[{\"Id\":\"l1\",\"Name\":\"Outside\",\"Host\":\"https://far\",\"Port\":443,\"Path\":\"\"}]";
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, json::Write(stored, json::AppContract)));
    f.Page().SetNeedModifyConfig(f.Stored("e1"));
    panel().onShown();
    EXPECT_EQ(panel().Host().toStdString(), server.Url() + "/");
    // No test ran before this save, so it signs in itself with the loaded password and replaces
    // "old-token". The store must still hold one row afterwards: an edit updates and does not add.
    QCoro::waitFor(panel().SaveAsync());
    auto saved = json::Read<EmbyConnectorConfig>(*f.Stored("e1")->DetailJson);
    EXPECT_EQ(saved.AccessToken, "token-a");
    EXPECT_EQ(saved.BackupLinesJson, stored.BackupLinesJson);
    EXPECT_EQ(Stored(f).size(), 1u);
}

TEST_F(EmbyPanelTest, AHangingServerNameLookUpNeitherFailsNorHoldsUpTheTest) {
    Hold hold;
    // Only the name look-up is held; the sign-in is answered normally. The look-up gives up after
    // 300 ms, far below the 10 s after which the Hold would answer by itself.
    server.On("GET", "/emby/System/Info", hold.Handler("{\"ServerName\":\"Late\"}"));
    panel().SetLookUpTimeout(std::chrono::milliseconds(300));
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    Fill(panel(), server.Url());
    // The command is started and not awaited, so the test can watch it while it runs.
    panel().TestCommand()->execute();
    bool finished = WaitUntil([&] { return !panel().TestCommand()->IsRunning(); });
    // Released before the ASSERT, so the server is not left waiting if the wait above failed.
    hold.Release();
    ASSERT_TRUE(finished);
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::TestConnectionSuccess)});
    // The late name must not show up. The test counts as a success without it, and the
    // configuration can be saved unnamed.
    EXPECT_TRUE(panel().ConfigName().isEmpty());
    EXPECT_FALSE(panel().IsConnecting());
    QCoro::waitFor(panel().SaveAsync());  // the sign-in is kept: no second one
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 1u);
    EXPECT_EQ(Stored(f).size(), 1u);
}

TEST_F(EmbyPanelTest, ALongTestCanBeCancelledAndThenReportsNothing) {
    Hold hold;
    // The held reply is a good one. If the cancelled test went on, it would show a success tip,
    // which the check for empty tips would catch.
    server.On("POST", SignInPath, hold.Handler(AuthReply("token-a", "user-a")));
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    Fill(panel(), server.Url(), "Mine");
    EXPECT_FALSE(panel().CancelCommand()->CanExecute());
    panel().TestCommand()->execute();
    ASSERT_TRUE(panel().IsConnecting());
    ASSERT_TRUE(panel().CancelCommand()->CanExecute());
    panel().CancelCommand()->execute();
    // The form is free at once, even though the command may take a moment longer to end; that is
    // waited for separately.
    EXPECT_FALSE(panel().IsConnecting());
    // The request stops without waiting for the server.
    EXPECT_TRUE(WaitUntil([&] { return !panel().TestCommand()->IsRunning(); }, std::chrono::seconds(5)));
    hold.Release();
    // Lets anything still queued arrive before the checks. Without this, a missing dialog or tip
    // could merely mean that it had not been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_TRUE(f.Window().Tips.empty());
    EXPECT_TRUE(panel().TestCommand()->CanExecute());
    EXPECT_TRUE(panel().SaveCommand()->CanExecute());
}

TEST_F(EmbyPanelTest, ReopeningThePanelDuringATestGivesAUsableFormWithoutTheOldDialog) {
    Hold hold;
    // This time the held reply is a refusal, which would open the error dialog if the old test
    // still reported to the reopened panel.
    server.On("POST", SignInPath, hold.Handler("{\"error\":\"no\"}", 401));
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    Fill(panel(), server.Url(), "Mine");
    panel().TestCommand()->execute();
    ASSERT_TRUE(panel().IsConnecting());
    panel().onHidden();  // back to the list, then the panel again
    panel().onShown();
    // The new form must be usable although the command of the old test may still be winding down.
    EXPECT_FALSE(panel().IsConnecting());
    bool finished = WaitUntil([&] { return !panel().TestCommand()->IsRunning(); }, std::chrono::seconds(5));
    hold.Release();
    ASSERT_TRUE(finished);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_TRUE(panel().TestCommand()->CanExecute());
    EXPECT_TRUE(panel().SaveCommand()->CanExecute());
}

TEST_F(EmbyPanelTest, ASecondSaveAfterTheFirstCreatedTheConfigurationCreatesNoOther) {
    Fill(panel(), server.Url(), "Mine");
    // Goes through the command and not straight to SaveAsync, because the guard against a second
    // save shows in the command's CanExecute, checked below.
    QCoro::waitFor(panel().SaveCommand()->ExecuteAsync());
    ASSERT_EQ(Stored(f).size(), 1u);
    // The second click of a double click comes once the first save has finished.
    QCoro::waitFor(panel().SaveCommand()->ExecuteAsync());
    EXPECT_EQ(Stored(f).size(), 1u);
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 1u);
    EXPECT_FALSE(panel().SaveCommand()->CanExecute());
    panel().onShown();  // a new form may be saved again
    EXPECT_TRUE(panel().SaveCommand()->CanExecute());
}

TEST_F(EmbyPanelTest, TheAddressIsTrimmedAndGetsAScheme) {
    auto port = QUrl(QString::fromStdString(server.Url())).port();
    Fill(panel(), "  127.0.0.1:" + std::to_string(port) + " ", "Mine");
    QCoro::waitFor(panel().TestAsync());
    // The panel writes the completed address back into the field: blanks gone, http in front, and
    // no slash added at the end.
    EXPECT_EQ(panel().Host().toStdString(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::TestConnectionSuccess)});
}

TEST_F(EmbyPanelTest, AnEmptyUserNameIsCalledSo) {
    Fill(panel(), server.Url(), "Mine");
    panel().SetUserName({});
    QCoro::waitFor(panel().TestAsync());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error), std::vector<QString>{Text(StringNames::EmptyUserName)});
    // The form check comes first, so an empty user name must not cause any request.
    EXPECT_TRUE(server.RequestsTo(SignInPath).empty());
}

// What the test dialog says for each kind of failure, for both media servers.
TEST(MediaServerPanel, FailuresAreShortSentences) {
    struct Case {
        const char* Name;
        int Status;         // the sign-in's answer; 0: no server at all
        const char* Reply;
        StringNames Text;
    };
    // Each row maps one kind of failure to its sentence. The reply with status 200 but an HTML
    // body shows that a successful status alone is not enough: the body must be readable too.
    const std::vector<Case> cases{
        {"wrong password", 401, "{\"error\":\"no\"}", StringNames::FailureRefusedCredentials},
        {"server down", 0, "", StringNames::FailureCannotReach},
        {"unreadable reply", 200, "<html>not a server</html>", StringNames::FailureUnreadableReply},
        {"server error", 500, "{}", StringNames::FailureServerError},
    };
    for (bool jellyfin : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (jellyfin ? " (Jellyfin)" : " (Emby)"));
            // Page and server are built anew for each combination, so the dialog count of 1
            // belongs to this case alone.
            StartupFixture f;
            FakeEmbyServer server;
            server.OnJson("POST", jellyfin ? "/Users/AuthenticateByName" : SignInPath, c.Reply, c.Status);
            // The cast gives both branches of the conditional a common type, the base class; the
            // two panel classes are different types and could not be mixed directly.
            StartupPageControlBase& panel = jellyfin ? static_cast<StartupPageControlBase&>(f.Page().JellyfinPanel())
                                                     : f.Page().EmbyPanel();
            panel.onShown();
            QSignalSpy dialogs(&panel, &StartupPageControlBase::errorDialogRequested);
            // With status 0 the form points at the dead address, so the reply registered above is
            // never asked for.
            Fill(panel, c.Status ? server.Url() : DeadServer, "Mine");
            QCoro::waitFor(panel.TestAsync());
            ASSERT_EQ(dialogs.count(), 1);
            EXPECT_EQ(dialogs[0][1].toString(), Text(c.Text));
        }
    }
}

TEST(JellyfinPanel, SignsInAndSavesUserGuidAndTokenTime) {
    StartupFixture f;
    FakeEmbyServer server;
    // The user id is 32 hex digits without dashes. The panel has to turn it into the UserId of the
    // settings, which is checked for presence below.
    server.OnJson("POST", "/Users/AuthenticateByName",
                  "{\"User\":{\"Id\":\"0123456789abcdef0123456789abcdef\",\"Name\":\"alice\"},\"AccessToken\":\"jf-token\"}");
    server.OnJson("GET", "/System/Info", "{\"ServerName\":null}");
    auto& panel = f.Page().JellyfinPanel();
    panel.onShown();
    Fill(panel, server.Url());
    QCoro::waitFor(panel.TestAsync());
    // No server name: the time stamp alone names it.
    EXPECT_EQ(panel.ConfigName().size(), QStringLiteral("yyyyMMdd_HHmmss").size());
    QCoro::waitFor(panel.SaveAsync());
    auto stored = Stored(f);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Type, ConnectorType::Jellyfin);
    auto settings = json::Read<JellyfinConnectorConfig>(*stored[0].DetailJson);
    EXPECT_EQ(settings.AccessToken, "jf-token");
    // These two check that the optional values are set. The token time is what the expiry check
    // needs, and a token just received must not count as expired.
    EXPECT_TRUE(settings.UserId);
    EXPECT_TRUE(settings.LastTokenTime);
    EXPECT_FALSE(settings.IsExpiredToken());
    // The save opened the main window, which shows the tips from now on.
    ASSERT_EQ(f.Windows().CountOf(WindowKind::Main), 1);
    // From here the tips are read from the first window created, and no longer through the
    // fixture's own Window.
    const auto& main = *f.Windows().Created.front();

    // The same path now answers without a token. The configuration saved before does not matter:
    // the new test ends in an error tip.
    server.OnJson("POST", "/Users/AuthenticateByName", "{\"AccessToken\":null}");
    panel.SetPassword("changed");
    QCoro::waitFor(panel.TestAsync());
    ASSERT_FALSE(main.Tips.empty());
    EXPECT_EQ(main.Tips.back(), std::make_pair(Text(StringNames::JellyfinConnectionFailed), kit::InfoType::Error));
}

}  // namespace
}  // namespace rz::app::test
