// The 115 panel in the startup window, against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>

#include "FakeOneOneFiveServer.h"
#include "StartupPageTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/OneOneFiveConfigPanelViewModel.h"
#include "app/startup/StartupDependencies.h"
#include "data-center/CoreDataService.h"

namespace rz::app::test {
namespace {

bool Visible(QQuickWindow* window, const char* name) {
    auto* item = FindItem(window->contentItem(), name);
    return item && item->isVisible();
}

// Grabs the window into $RZ_STARTUP_SHOTS/<name>.png when that folder is set.
void Shot(QQuickWindow* window, const char* name) {
    auto folder = qEnvironmentVariable("RZ_STARTUP_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(400);
    window->grabWindow().save(folder + "/" + name + ".png");
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Gives the text field of the setting card `card` the focus and types `text` with Enter.
void TypeInto(QQuickWindow* window, const char* card, const QString& text) {
    auto* field = FindItem(FindItem(window->contentItem(), card), "text");
    ASSERT_NE(field, nullptr) << card;
    ASSERT_TRUE(field->isVisible()) << card;
    field->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasActiveFocus()) << card;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : text) QTest::keyClick(window, ch.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
}

std::vector<ConnectorConfig> Stored115(StartupFixture& f) {
    std::vector<ConnectorConfig> out;
    for (auto& c : f.Store().GetConnectorConfigsAsync())
        if (c.Type == ConnectorType::OneOneFive) out.push_back(c);
    return out;
}

TEST(OneOneFivePanelWindowTest, OnAFreshHomeThePanelsOwnSettingsLeadToASignedInDrive) {
    cloud115::test::FakeOneOneFiveServer server;
    StartupFixture f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); });
    auto panel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
    panel->PollInterval = std::chrono::milliseconds(0);
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    ASSERT_TRUE(WaitFor([&] { return !f.Page().IsLoading(); }, 5000));

    QMetaObject::invokeMethod(FindItem(window->contentItem(), "menuItem6"), "clicked");
    ASSERT_TRUE(WaitFor([&] { return Visible(window, "errorTip"); }, 5000));
    EXPECT_EQ(panel->ErrorTip(), Text(StringNames::OneOneFiveApiNotSet));
    // The settings the sign-in needs are open in the panel, in place of an empty code.
    EXPECT_TRUE(Visible(window, "signInSettings"));
    EXPECT_TRUE(Visible(window, "expanderItems"));
    EXPECT_FALSE(Visible(window, "qrLoginContainer"));
    Shot(window, "115-settings");

    TypeInto(window, "OneOneFive_ApiAddress", QString::fromStdString(server.Url()));
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>(kOneOneFiveApiAddressKey, ""), server.Url());
    ASSERT_TRUE(WaitFor([&] { return !panel->IsQrCodeLoading(); }, 5000));
    EXPECT_TRUE(panel->NeedsSettings());  // the client id is still missing
    EXPECT_TRUE(server.Requests().empty());
    TypeInto(window, "OneOneFive_ClientId", "client-7");

    // The drive's default script: scanned, then confirmed; the signed-in drive opens.
    ASSERT_TRUE(WaitFor([&] { return f.Windows().CountOf(WindowKind::Main) == 1; }, 20000));
    EXPECT_FALSE(panel->NeedsSettings());
    auto configs = Stored115(f);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(json::Read<OneOneFiveConnectorConfig>(*configs[0].DetailJson).UserName, "Ann");
    EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").at(0).Field("client_id"), "client-7");
    EXPECT_EQ(panel->ErrorTip(), "");
}

TEST(OneOneFivePanelWindowTest, ACardWhoseSignInTheDriveRefusedOpensItsQrSignIn) {
    cloud115::test::FakeOneOneFiveServer server;
    server.ScriptStatus({R"({"state":1,"code":0,"message":"","data":null})"});  // never scanned
    StartupFixture f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); });
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    // What the drive's refusal of the refresh token leaves: the entry without its tokens.
    f.StoreConfig(MakeConfig("dead", ConnectorType::OneOneFive, R"({"UserId":"3105","UserName":"Ann","ExpiresTime":0})"));
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    ASSERT_TRUE(WaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 1; }, 5000));

    f.Page().Configs().at(0)->ActivateCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return Visible(window, "oneOneFiveConfigPanel"); }, 5000));
    auto panel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
    ASSERT_TRUE(WaitFor([&] { return !panel->QrCodeImage().isEmpty(); }, 10000));
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 0);
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "");
}

TEST(OneOneFivePanelWindowTest, ChoosingTheKindShowsItsQrCodeAndLeavingStopsTheSignIn) {
    cloud115::test::FakeOneOneFiveServer server;
    server.ScriptStatus({R"({"state":1,"code":0,"message":"","data":null})"});  // never scanned
    StartupFixture f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); });
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    RegisterStartupViewModels(f.Kernel());
    // The registration names this test's kernel: later tests must not reach it once it is gone.
    struct Unregister {
        ~Unregister() { UnregisterStartupViewModels(); }
    } unregister;
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(WaitFor([&] { return !f.Page().IsLoading(); }, 5000));

    auto* item = FindItem(window->contentItem(), "menuItem6");
    ASSERT_NE(item, nullptr);
    QMetaObject::invokeMethod(item, "clicked");
    EXPECT_TRUE(Visible(window, "oneOneFiveConfigPanel"));
    auto panel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
    ASSERT_TRUE(WaitFor([&] { return !panel->QrCodeImage().isEmpty(); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return Visible(window, "qrCodeImage"); }, 5000));
    EXPECT_FALSE(Visible(window, "errorTip"));
    // A short interval: polls come many to a second, and their end shows within a few intervals.
    panel->PollInterval = std::chrono::milliseconds(50);
    ASSERT_TRUE(WaitFor([&] { return server.Requests("GET", "/get/status/").size() >= 3; }, 10000));
    Shot(window, "115-panel");

    QMetaObject::invokeMethod(FindItem(window->contentItem(), "titleBar"), "backRequested");
    EXPECT_FALSE(Visible(window, "oneOneFiveConfigPanel"));
    // A poll already asked may still be answered; after it none follows, over twenty intervals.
    QTest::qWait(3 * 50);
    const auto polls = server.Requests("GET", "/get/status/").size();
    QTest::qWait(20 * 50);
    EXPECT_EQ(server.Requests("GET", "/get/status/").size(), polls);
    delete shell;
}

// The drive says the code expired: the sentence shows beside the refresh, the code stays until the
// refresh, which asks for a new one and shows it.
TEST(OneOneFivePanelWindowTest, AnExpiredCodeIsSaidBesideTheRefreshWhichShowsANewCode) {
    cloud115::test::FakeOneOneFiveServer server;
    std::atomic<int> codes{0};
    server.Handle("POST", "/open/authDeviceCode", [&](const cloud115::test::SeenRequest&) {
        const auto n = std::to_string(++codes);
        return cloud115::test::FakeReply{
            200, cloud115::test::Ok(R"({"uid":"uid-)" + n + R"(","time":1700000000,"qrcode":"https://qr.example/115?uid=uid-)" + n +
                                    R"(","sign":"sign-1"})")};
    });
    server.ScriptStatus({R"({"state":1,"data":{"msg":"expired","status":-1,"version":""}})"});
    StartupFixture f("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); });
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    auto panel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
    panel->PollInterval = std::chrono::milliseconds(0);
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    ASSERT_TRUE(WaitFor([&] { return !f.Page().IsLoading(); }, 5000));
    QMetaObject::invokeMethod(FindItem(window->contentItem(), "menuItem6"), "clicked");
    auto* shown = FindItem(window->contentItem(), "oneOneFiveConfigPanel");
    ASSERT_TRUE(shown && shown->isVisible());
    auto visible = [&](const char* name) {
        auto* item = FindItem(shown, name);
        return item && item->isVisible();
    };

    ASSERT_TRUE(WaitFor([&] { return visible("errorTip"); }, 10000)) << "the expiry was not said";
    EXPECT_EQ(FindItem(shown, "errorTip")->property("text").toString(), Text(StringNames::OneOneFiveQrCodeExpired));
    EXPECT_TRUE(visible("qrCodeImage"));
    EXPECT_EQ(panel->QrCodeText(), "https://qr.example/115?uid=uid-1");
    auto* refresh = FindItem(shown, "refreshQrButton");
    ASSERT_TRUE(refresh && refresh->isVisible());
    ASSERT_TRUE(WaitFor([&] { return refresh->isEnabled(); }, 5000));
    Shot(window, "115-code-expired");

    // The next code is waited on.
    server.ScriptStatus({R"({"state":1,"code":0,"message":"","data":null})"});
    const auto polls = server.Requests("GET", "/get/status/").size();
    QTest::mouseClick(window, Qt::LeftButton, {}, refresh->mapToScene(QPointF(refresh->width() / 2, refresh->height() / 2)).toPoint());
    ASSERT_TRUE(WaitFor([&] { return server.Requests("GET", "/get/status/").size() > polls; }, 10000));
    EXPECT_EQ(codes, 2);
    EXPECT_EQ(panel->QrCodeText(), "https://qr.example/115?uid=uid-2");
    EXPECT_TRUE(visible("qrCodeImage"));
    EXPECT_FALSE(visible("errorTip"));
    EXPECT_EQ(server.Requests("GET", "/get/status/").back().Param("uid"), "uid-2");
    panel->cancel();
}

}  // namespace
}  // namespace rz::app::test
