#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeEmbyServer.h"
#include "StartupPageTestSupport.h"
#include "app/shell/SettingsToolkit.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/JellyfinConfigPanelViewModel.h"

namespace rz::app::test {
namespace {
using emby::test::FakeEmbyServer;

const char* SignInPath = "/emby/Users/AuthenticateByName";

std::string AuthReply(const std::string& token, const std::string& userId) {
    return "{\"User\":{\"Id\":\"" + userId + "\",\"Name\":\"alice\"},\"AccessToken\":\"" + token +
           "\",\"ServerId\":\"s1\"}";
}

void Fill(StartupPageControlBase& panel, const std::string& host, const QString& name = {}) {
    panel.SetConfigName(name);
    panel.SetHost(QString::fromStdString(host));
    panel.SetUserName("alice");
    panel.SetPassword("pw");
}

std::vector<ConnectorConfig> Stored(StartupFixture& f) { return f.Store().GetConnectorConfigsAsync(); }

class EmbyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.OnJson("POST", SignInPath, AuthReply("token-a", "user-a"));
        server.OnJson("GET", "/emby/System/Info", "{\"ServerName\":\"Living room\"}");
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
    EXPECT_EQ(panel().ConfigName(), "Living room");
    auto signIn = server.RequestsTo(SignInPath);
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_NE(signIn[0].Body.find("\"Pw\""), std::string::npos) << signIn[0].Body;
    EXPECT_NE(signIn[0].Body.find("\"pw\""), std::string::npos) << signIn[0].Body;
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
    EXPECT_EQ(settings.Port, QUrl(QString::fromStdString(server.Url())).port());
    EXPECT_EQ(settings.Path, "/");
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
    panel().SetHost(QString::fromStdString(other.Url()));
    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(other.RequestsTo(SignInPath).size(), 1u);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(Stored(f).empty());

    // Back to the first server, another password: a fresh sign-in again.
    panel().SetHost(QString::fromStdString(server.Url()));
    panel().SetPassword("other");
    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 2u);
    EXPECT_EQ(Stored(f).size(), 1u);
}

TEST_F(EmbyPanelTest, ShowingThePanelAgainDropsTheKeptSignIn) {
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().TestAsync());
    panel().onShown();  // hidden and shown again, then the same form typed in
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().SaveAsync());
    EXPECT_EQ(server.RequestsTo(SignInPath).size(), 2u);
}

TEST_F(EmbyPanelTest, ReplyWithoutTokenSavesNothing) {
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
    server.OnJson("POST", SignInPath, "wrong password", 401);
    QSignalSpy dialogs(&panel(), &StartupPageControlBase::errorDialogRequested);
    Fill(panel(), server.Url(), "Mine");
    QCoro::waitFor(panel().TestAsync());
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs[0][0].toString(), Text(StringNames::TestConnectionFailed));
    EXPECT_TRUE(dialogs[0][1].toString().contains("401"));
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
    stored.BackupLinesJson = "[{\"Id\":\"l1\",\"Name\":\"Outside\",\"Host\":\"https://far\",\"Port\":443,\"Path\":\"\"}]";
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, json::Write(stored, json::AppContract)));
    f.Page().SetNeedModifyConfig(f.Stored("e1"));
    panel().onShown();
    EXPECT_EQ(panel().Host().toStdString(), server.Url() + "/");
    QCoro::waitFor(panel().SaveAsync());
    auto saved = json::Read<EmbyConnectorConfig>(*f.Stored("e1")->DetailJson);
    EXPECT_EQ(saved.AccessToken, "token-a");
    EXPECT_EQ(saved.BackupLinesJson, stored.BackupLinesJson);
    EXPECT_EQ(Stored(f).size(), 1u);
}

TEST(JellyfinPanel, SignsInAndSavesUserGuidAndTokenTime) {
    StartupFixture f;
    FakeEmbyServer server;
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
    EXPECT_TRUE(settings.UserId);
    EXPECT_TRUE(settings.LastTokenTime);
    EXPECT_FALSE(settings.IsExpiredToken());

    server.OnJson("POST", "/Users/AuthenticateByName", "{\"AccessToken\":null}");
    panel.SetPassword("changed");
    QCoro::waitFor(panel.TestAsync());
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error).back(), Text(StringNames::JellyfinConnectionFailed));
}

}  // namespace
}  // namespace rz::app::test
