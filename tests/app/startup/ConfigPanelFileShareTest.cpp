/*
 * Runs the connection tests of the SMB and WebDAV panels against live Samba and Apache servers on
 * the loopback, and covers three cases that need neither. Fill types a form in, RunTest awaits the
 * panel's test and reduces the outcome to one string, and the test compares that string with the
 * expected text. A panel keeps its form between runs, so later steps change only the field they
 * are about. The last test saves a new configuration and reads the stored row back.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <thread>

#include "ApacheDavServer.h"
#include "SambaServer.h"
#include "StartupPageTestSupport.h"
#include "app/common/models/WebDavConfig.h"
#include "app/startup/SmbConfigPanelViewModel.h"
#include "app/startup/WebDavConfigPanelViewModel.h"
#include "support/TempHome.h"
#include "support/PeerTests.h"
#include "support/SilentListener.h"

namespace rz::app::test {
namespace {
using smb2::test::SambaConfig;
using smb2::test::SambaServer;

// Sets all four fields, so nothing typed in an earlier step stays behind. The fixed name matters
// because both the SMB and the WebDAV form refuse an empty one before they connect.
void Fill(StartupPageControlBase& panel, const std::string& host, const std::string& user, const std::string& password) {
    panel.SetConfigName("Test");
    panel.SetHost(QString::fromStdString(host));
    panel.SetUserName(QString::fromStdString(user));
    panel.SetPassword(QString::fromStdString(password));
}

// The outcome of a test: the text of the last tip, or "dialog" when the error dialog was asked for.
QString RunTest(StartupFixture& f, StartupPageControlBase& panel) {
    // The window collects tips over several runs. Without clearing, a run that shows nothing would
    // return the text of the run before.
    f.Window().Tips.clear();
    // The spy records only signals sent after it was made, so it has to exist before the test
    // starts.
    QSignalSpy dialogs(&panel, &StartupPageControlBase::errorDialogRequested);
    QCoro::waitFor(panel.TestAsync());
    EXPECT_FALSE(panel.IsConnecting());
    // The dialog wins over any tip. An empty result means that the run produced neither, which no
    // caller expects.
    if (dialogs.count() > 0) return QStringLiteral("dialog");
    return f.Window().Tips.empty() ? QString() : f.Window().Tips.back().first;
}

TEST(ConfigPanelSmb, ConnectionTestAgainstSamba) {
    std::string reason;
    if (!SambaServer::CanRunSamba(reason)) RZ_PEER_UNAVAILABLE(reason);
    SambaConfig config;
    config.Shares = {{"media", "media", {}}};
    SambaServer server(config);
    server.Start();
    SambaConfig emptyConfig;  // accepts the sign-in, offers no share
    SambaServer empty(emptyConfig);
    empty.Start();

    StartupFixture f;
    auto& panel = f.Page().SmbPanel();
    panel.onShown();
    // The started server has a port of its own, while the form takes just an IP address.
    // SetTestPort bridges that, and the later steps switch between servers by changing nothing
    // else.
    panel.SetTestPort(server.Port());
    Fill(panel, "127.0.0.1", config.User, config.Password);
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::TestConnectionSuccess));

    // Each test has its own connection: a wrong password after a good test is still refused.
    panel.SetPassword("wrong");
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::SmbLoginFailed));
    panel.SetPassword(QString::fromStdString(config.Password));
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::TestConnectionSuccess));

    panel.SetTestPort(empty.Port());
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::NoValidItems));

    panel.SetTestPort(SambaServer::FreePort());  // nobody listens
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::SmbConnectFailed));
}

TEST(ConfigPanelSmb, HostNameIsRefusedBeforeConnecting) {
    StartupFixture f;
    auto& panel = f.Page().SmbPanel();
    // An attempt to connect to this unused port would end in SmbConnectFailed. Getting InvalidIP
    // instead shows that "localhost" was refused by the form check, before any connection.
    panel.SetTestPort(SambaServer::FreePort());
    Fill(panel, "localhost", "", "");
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::InvalidIP));
}

TEST(ConfigPanelWebDav, ConnectionTestAgainstApache) {
    // The subfolder gets a file of its own because a folder without entries ends in NoValidItems,
    // as the empty server below shows, and not in success.
    rz::test::ApacheDavServer server([](const std::filesystem::path& root) {
        rz::test::WriteFile(root / "movie.mkv", "data");
        rz::test::WriteFile(root / "my films" / "film.mkv", "data");
    });
    rz::test::ApacheDavServer emptyServer([](const std::filesystem::path&) {});
    StartupFixture f;
    auto& panel = f.Page().WebDavPanel();
    panel.onShown();
    // A folder with a space in its name, typed as it reads or with its "%20".
    for (const char* path : {"/", "/my films/", "/my%20films/"}) {
        SCOPED_TRACE(path);
        Fill(panel, server.Origin() + path, rz::test::ApacheDavServer::UserName, rz::test::ApacheDavServer::Password);
        EXPECT_EQ(RunTest(f, panel), Text(StringNames::TestConnectionSuccess));
    }

    // Path and user are still those of the last loop step. Unlike SMB, which reports a refused
    // password as a tip, WebDAV asks for the error dialog.
    panel.SetPassword("wrong");
    EXPECT_EQ(RunTest(f, panel), QStringLiteral("dialog"));

    Fill(panel, emptyServer.Origin(), rz::test::ApacheDavServer::UserName, rz::test::ApacheDavServer::Password);
    EXPECT_EQ(RunTest(f, panel), Text(StringNames::NoValidItems));
}

TEST(ConfigPanelWebDav, SilentServerEndsInTheErrorDialog) {
    // A listening socket that never answers: the connection is made, the reply never comes.
    rz::test::SilentListener silent;

    StartupFixture f;
    auto& panel = f.Page().WebDavPanel();
    // The timeout is cut to 300 ms, and the run must end within 5 s. The gap leaves room for a
    // slow machine, yet the check still fails if the timeout is not applied.
    panel.SetTestTimeout(std::chrono::milliseconds(300));
    Fill(panel, "http://127.0.0.1:" + std::to_string(silent.Port()), "", "");
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunTest(f, panel), QStringLiteral("dialog"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(ConfigPanelWebDav, NewConfigurationGetsAFreshIdAndSavesWithoutConnecting) {
    StartupFixture f;
    auto& panel = f.Page().WebDavPanel();
    // The page must forget the edited configuration before onShown, because that is when the panel
    // decides between filling the form and clearing it.
    f.Page().clearModifyConfig();
    panel.onShown();
    Fill(panel, "https://dav.example/files/", "", "");
    QCoro::waitFor(panel.SaveAsync());
    auto all = f.Store().GetConnectorConfigsAsync();
    ASSERT_EQ(all.size(), 1u);
    auto settings = json::Read<WebDavConfig>(*all[0].DetailJson);
    // The id exists twice, in the row and inside its settings JSON, and both must agree.
    EXPECT_EQ(settings.Id, all[0].Id);
    EXPECT_EQ(all[0].Id->size(), 32u);
    EXPECT_EQ(settings.Host, "https://dav.example");
    EXPECT_EQ(settings.Port, 443);
    // The port comes from the scheme, as none was typed. The path keeps both slashes here, unlike
    // the path of a backup line, which is stored without them.
    EXPECT_EQ(settings.Path, "/files/");
}

}  // namespace
}  // namespace rz::app::test
