#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "StartupPageTestSupport.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/EmbyConfigPanelViewModel.h"

namespace rz::app::test {
namespace {

// Grabs the window into $RZ_STARTUP_SHOTS/<name>.png when that folder is set (run under Xvfb to look).
void Shot(QQuickWindow* window, const char* name) {
    auto folder = qEnvironmentVariable("RZ_STARTUP_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(400);
    window->grabWindow().save(folder + "/" + name + ".png");
}

// Delegates of views have no QObject parent: walk the visual tree.
QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

QQuickItem* FindItem(QQuickWindow* window, const char* name) { return FindItem(window->contentItem(), name); }

bool Visible(QQuickWindow* window, const char* name) {
    auto* item = FindItem(window, name);
    return item && item->isVisible();
}

class StartupPageWindowTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeAppModule(engine); }
    StartupFixture f;
    QQmlEngine engine;
};

TEST_F(StartupPageWindowTest, FixedWindowWithTheListAndTheMenu) {
    EmbyConnectorConfig emby;
    emby.Name = "Living room";
    emby.UserName = "alice@example.com";
    emby.Host = "http://nas";
    emby.Port = 8096;
    auto config = MakeConfig("e1", ConnectorType::Emby, json::Write(emby, json::AppContract));
    config.LastOpenTime = json::DateTimeOffset::Now();
    f.StoreConfig(config);
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    EXPECT_EQ(window->size(), QSize(860, 500));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->title(), Text(StringNames::AppName));
    EXPECT_EQ(f.App().ActivatedWindow(), shell);

    QTRY_VERIFY_WITH_TIMEOUT(!f.Page().IsLoading() && f.Page().Configs().size() == 1, 5000);
    EXPECT_TRUE(Visible(window, "mainSection"));
    EXPECT_TRUE(Visible(window, "configRepeater"));
    EXPECT_FALSE(Visible(window, "backButton"));
    EXPECT_TRUE(Visible(window, "menuItem3"));
    EXPECT_FALSE(FindItem(window, "menuItem6")) << "115 is not offered yet";
    Shot(window, "list");

    // Choosing Emby in the menu opens its empty panel and the back button.
    f.Page().SetNeedModifyConfig(config);
    auto* embyItem = FindItem(window, "menuItem3");
    ASSERT_NE(embyItem, nullptr);
    QMetaObject::invokeMethod(embyItem, "clicked");
    EXPECT_FALSE(f.Page().NeedModifyConfig().has_value());
    EXPECT_TRUE(f.Page().IsEmbyVisible());
    EXPECT_TRUE(Visible(window, "embyConfigPanel"));
    EXPECT_FALSE(Visible(window, "mainSection"));
    EXPECT_TRUE(Visible(window, "backButton"));
    EXPECT_TRUE(f.Page().EmbyPanel().Host().isEmpty());
    Shot(window, "emby-panel");

    auto* titleBar = FindItem(window, "titleBar");
    ASSERT_NE(titleBar, nullptr);
    QMetaObject::invokeMethod(titleBar, "backRequested");
    EXPECT_TRUE(f.Page().IsMainVisible());
    EXPECT_FALSE(Visible(window, "backButton"));
    EXPECT_TRUE(f.Store().GetConnectorConfigsAsync().size() == 1);  // nothing saved

    // Editing an entry fills the panel.
    f.Page().Configs().front()->ModifyCommand()->execute();
    EXPECT_TRUE(Visible(window, "embyConfigPanel"));
    EXPECT_EQ(f.Page().EmbyPanel().Host(), "http://nas:8096/");
    EXPECT_EQ(f.Page().EmbyPanel().ConfigName(), "Living room");
    Shot(window, "emby-edit");
    f.Page().SetCurrentConnectorType(std::nullopt);

    // Many entries turn the header into a search box.
    for (int i = 0; i < 6; ++i)
        f.StoreConfig(MakeConfig("s" + std::to_string(i), ConnectorType::Smb,
                                 "{\"Name\":\"Share " + std::to_string(i) + "\",\"IP\":\"10.0.0." + std::to_string(i) + "\"}"));
    QCoro::waitFor(f.Page().ReloadConfigsAsync());
    EXPECT_TRUE(Visible(window, "searchBox"));
    EXPECT_FALSE(Visible(window, "splitHeader"));
    Shot(window, "many");
    f.Page().SetSearchKeyword("zzz");
    EXPECT_TRUE(Visible(window, "noResultHolder"));
    EXPECT_FALSE(Visible(window, "configRepeater"));
    Shot(window, "no-result");
    f.Page().SetSearchKeyword("");
    for (const char* panel : {"webDavConfigPanel", "smbConfigPanel", "jellyfinConfigPanel"}) {
        f.Page().clearModifyConfig();
        f.Page().SetCurrentConnectorTypeValue(panel[0] == 'w' ? 1 : panel[0] == 's' ? 2 : 4);
        EXPECT_TRUE(Visible(window, panel)) << panel;
        Shot(window, panel);
    }
    f.Page().SetCurrentConnectorType(std::nullopt);
    shell->Close();
    EXPECT_FALSE(f.App().Windows().contains(shell));
    delete shell;
}

TEST_F(StartupPageWindowTest, ALongTestShowsItsProgressWithAWayToCancel) {
    // A listening socket that never answers: the sign-in waits.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    f.InitializePage();
    f.Page().clearModifyConfig();
    f.Page().SetCurrentConnectorType(ConnectorType::Emby);
    QTest::qWait(100);
    auto& panel = f.Page().EmbyPanel();
    // The Emby form's own controls (the Jellyfin form has the same names).
    auto* form = FindItem(window, "embyConfigPanel");
    ASSERT_NE(form, nullptr);
    auto control = [form](const char* name) { return FindItem(form, name); };
    auto shown = [&](const char* name) { return control(name) && control(name)->isVisible(); };
    panel.SetConfigName("Living room");
    panel.SetHost(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)));
    panel.SetUserName("alice");
    panel.TestCommand()->execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("cancelConnectingButton"); }, 3000));
    EXPECT_FALSE(control("testConnectionButton")->isEnabled());
    EXPECT_FALSE(control("saveButton")->isEnabled());
    Shot(window, "emby-connecting");
    QMetaObject::invokeMethod(control("cancelConnectingButton"), "clicked");
    EXPECT_FALSE(panel.IsConnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.TestCommand()->IsRunning(); }, 5000));
    EXPECT_FALSE(shown("cancelConnectingButton"));
    EXPECT_TRUE(control("testConnectionButton")->isEnabled());
    EXPECT_TRUE(control("saveButton")->isEnabled());
    Shot(window, "emby-cancelled");
    ::close(fd);
}

TEST_F(StartupPageWindowTest, EmptyListSaysWhatToDo) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Page().IsLoading() && f.Page().IsConfigsEmpty(), 5000);
    EXPECT_TRUE(Visible(shell->Window(), "emptyHolder"));
    Shot(shell->Window(), "empty");
    shell->Close();
    delete shell;
}

}  // namespace
}  // namespace rz::app::test
