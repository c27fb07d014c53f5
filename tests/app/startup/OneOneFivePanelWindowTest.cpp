// The 115 panel in the startup window, against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <optional>

#include "FakeBiliServer.h"
#include "FakeOneOneFiveServer.h"
#include "StartupPageTestSupport.h"
#include "app/common/BiliAccount.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/BiliSignInViewModel.h"
#include "app/startup/OneOneFiveConfigPanelViewModel.h"
#include "app/startup/StartupDependencies.h"
#include "data-center/CoreDataService.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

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
    QTest::qWait(400);  // a picture for a person: the transitions have run out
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

// The startup window over the fake drive, the drive's settings made, polling as often as asked.
struct DrivePanelWindow {
    DrivePanelWindow(cloud115::test::FakeOneOneFiveServer& server, std::chrono::milliseconds poll)
        : Fixture("en-US", [](kit::KernelBuilder& b) { b.AddSingleton<OneOneFiveClientFactory>(); }) {
        SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
        Panel = Fixture.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
        Panel->PollInterval = poll;
        Under.emplace(Fixture);
    }
    // Once the page has loaded, chooses the 115 kind; false when the window or its page did not come.
    bool Show() {
        Window = Under->Window();
        if (!Window || !WaitFor([&] { return !Fixture.Page().IsLoading(); }, 5000)) return false;
        QMetaObject::invokeMethod(FindItem(Window->contentItem(), "menuItem6"), "clicked");
        return true;
    }

    StartupFixture Fixture;
    std::shared_ptr<OneOneFiveConfigPanelViewModel> Panel;
    std::optional<StartupWindowUnderTest> Under;
    QQuickWindow* Window = nullptr;
};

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

    // The kinds' list makes its cards once it is laid out, which a loaded machine does after the load.
    QQuickItem* item = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (item = FindItem(window->contentItem(), "menuItem6")) != nullptr; }, 5000));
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
    // A poll already asked may still be answered; after it none follows, over twenty intervals (the
    // bound of a look for what must not come).
    rz::test::DrainEvents();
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
    DrivePanelWindow w(server, std::chrono::milliseconds(0));
    ASSERT_TRUE(w.Show());
    auto& panel = w.Panel;
    auto* window = w.Window;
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

// A press and release at `time` (ms) as a mouse sends them: QTest's own clicks are kept apart so
// that they never make a double click.
void ClickAt(QQuickWindow* window, QPointF at, int time) {
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 30);
    QCoreApplication::processEvents();
}

// The second press of a double click as Qt delivers it: the press, the double click, the release.
// Sent as such, since Qt makes a double click of two presses only while the time that passes
// between them is short too, which a loaded machine's wait for the drive is not.
void SecondPressOfDoubleClick(QQuickWindow* window, QPointF at) {
    const QPointF global = window->mapToGlobal(at);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QCoreApplication::sendEvent(window, &event);
    }
    QCoreApplication::processEvents();
}

QPointF CentreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

// The drive answers at once: the first click's code is shown and dead before the second press of a
// double click, which must not ask for another.
TEST(OneOneFivePanelWindowTest, ADoubleClickOnRefreshAsksForOneCode) {
    cloud115::test::FakeOneOneFiveServer server;
    server.ScriptStatus({R"({"state":1,"data":{"msg":"expired","status":-1,"version":""}})"});
    DrivePanelWindow w(server, std::chrono::milliseconds(0));
    ASSERT_TRUE(w.Show());
    auto& panel = w.Panel;
    auto* window = w.Window;
    auto* shown = FindItem(window->contentItem(), "oneOneFiveConfigPanel");
    auto* refresh = FindItem(shown, "refreshQrButton");
    ASSERT_TRUE(refresh);
    auto settled = [&] { return !panel->ErrorTip().isEmpty() && refresh->isVisible() && refresh->isEnabled(); };
    ASSERT_TRUE(WaitFor(settled, 10000));

    const auto codes = server.Requests("POST", "/open/authDeviceCode").size();
    // Far from any press before it (an earlier test's), which would make the first one a double click.
    const int first = QTest::lastMouseTimestamp + 10000;
    ClickAt(window, CentreOf(refresh), first);
    ASSERT_TRUE(WaitFor(settled, 10000));
    ASSERT_EQ(server.Requests("POST", "/open/authDeviceCode").size(), codes + 1);
    SecondPressOfDoubleClick(window, CentreOf(refresh));
    QTest::lastMouseTimestamp = first + 10000;
    rz::test::DrainEvents();  // what the second press set going has run
    EXPECT_EQ(server.Requests("POST", "/open/authDeviceCode").size(), codes + 1) << "the second press started again";

    // A click of its own afterwards refreshes as always.
    QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(refresh).toPoint());
    EXPECT_TRUE(WaitFor([&] { return server.Requests("POST", "/open/authDeviceCode").size() == codes + 2; }, 10000));
    panel->cancel();
}

// Closing the startup window while the code waits for a scan stops the polling: the window is only
// hidden, the panel in it stays visible as an item.
TEST(OneOneFivePanelWindowTest, ClosingTheWindowWhileTheCodeWaitsStopsThePolling) {
    cloud115::test::FakeOneOneFiveServer server;
    server.ScriptStatus({R"({"state":1,"code":0,"message":"","data":null})"});  // never scanned
    DrivePanelWindow w(server, std::chrono::milliseconds(50));
    ASSERT_TRUE(w.Show());
    auto* window = w.Window;
    ASSERT_TRUE(WaitFor([&] { return server.Requests("GET", "/get/status/").size() >= 3; }, 10000));

    window->close();
    ASSERT_FALSE(window->isVisible());
    rz::test::DrainEvents();  // a poll already asked is answered
    const auto polls = server.Requests("GET", "/get/status/").size();
    QTest::qWait(20 * 50);  // the bound of a look for what must not come: twenty intervals
    EXPECT_EQ(server.Requests("GET", "/get/status/").size(), polls) << "the closed window's code is still polled";
}

bool InView(QQuickItem* item, QQuickItem* view) {
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF port = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    return port.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect);
}

// The texts and controls of the panel that are elided or reach out of its scrolling column's width.
void CollectCut(QQuickItem* item, const QRectF& column, QStringList& cut) {
    if (!item->isVisible() || item->opacity() == 0) return;
    const bool isText = item->inherits("QQuickText");
    if ((isText || item->inherits("QQuickControl")) && item->width() > 0) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QString name = item->objectName().isEmpty() ? item->property("text").toString() : item->objectName();
        if (rect.left() < column.left() - 0.5 || rect.right() > column.right() + 0.5) cut << name + " is wider than the panel";
        if (isText && item->property("truncated").toBool()) cut << name + " is elided";
    }
    for (auto* child : item->childItems()) CollectCut(child, column, cut);
}

// The QR panels' failures on the screen the test runs on (also on 640 x 480 and 2560 x 1440 X
// screens, see CMakeLists.txt), in both languages: each says why beside a Refresh that lies in view
// without scrolling and takes a click, and nothing of the panel is cut.
TEST(QrPanelFitTest, EveryFailureShowsItsRefreshInViewAndCutsNothing) {
    for (const char* language : {"en-US", "zh-CN"}) {
        SCOPED_TRACE(language);
        cloud115::test::FakeOneOneFiveServer drive;
        bilibili::test::FakeBiliServer bili;
        StartupFixture f(language, [](kit::KernelBuilder& b) {
            b.AddSingleton<OneOneFiveClientFactory>();
            b.AddSingleton<BiliAccount>([](kit::Kernel&) { return BiliAccount::Create(); });
        });
        auto drivePanel = f.Kernel().GetRequiredService<OneOneFiveConfigPanelViewModel>();
        drivePanel->PollInterval = std::chrono::milliseconds(0);
        auto biliPanel = f.Kernel().GetRequiredService<BiliConfigPanelViewModel>();
        biliPanel->PollInterval = std::chrono::milliseconds(0);
        auto account = f.Kernel().GetRequiredService<BiliAccount>();
        auto setDrive = [&](bool set) {
            SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, set ? drive.Url() : "");
            SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, set ? "client-7" : "");
        };
        auto setBili = [&](bool set) {
            for (const char* host : {"BiliApiHost", "BiliPassportHost", "BiliGrpcHost"})
                account->WriteSetting(host, set ? bili.Url() : "");
            account->WriteSetting("BiliAppKey", set ? "testkey" : "");
            account->WriteSetting("BiliAppSecret", set ? "testsecret" : "");
        };
        using cloud115::test::FakeReply;
        using cloud115::test::SeenRequest;
        const struct {
            const char* Name;
            const char* Menu;
            const char* Panel;
            std::function<void()> Arrange;
        } states[] = {
            {"115-settings-missing", "menuItem6", "oneOneFiveConfigPanel", [&] { setDrive(false); }},
            {"115-code-failed", "menuItem6", "oneOneFiveConfigPanel",
             [&] {
                 setDrive(true);
                 drive.Handle("POST", "/open/authDeviceCode", [](const SeenRequest&) { return FakeReply{500, "{}"}; });
             }},
            {"115-status-failed", "menuItem6", "oneOneFiveConfigPanel",
             [&] {
                 drive.Handle("POST", "/open/authDeviceCode", nullptr);
                 drive.Handle("GET", "/get/status/", [](const SeenRequest&) { return FakeReply{200, "<html>"}; });
             }},
            {"115-code-expired", "menuItem6", "oneOneFiveConfigPanel",
             [&] {
                 drive.Handle("GET", "/get/status/", nullptr);
                 drive.ScriptStatus({R"({"state":1,"data":{"msg":"expired","status":-1,"version":""}})"});
             }},
            {"bili-settings-missing", "menuItem5", "biliBiliConfigPanel", [&] { setBili(false); }},
            {"bili-code-failed", "menuItem5", "biliBiliConfigPanel",
             [&] {
                 setBili(true);
                 bili.On("POST", bilibili::paths::TvAuthCode, [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
             }},
            {"bili-poll-failed", "menuItem5", "biliBiliConfigPanel",
             [&] {
                 bili.OnJson("POST", bilibili::paths::TvAuthCode, R"({"code":0,"message":"0","ttl":1,"data":{"url":"https://qr.example/tv","auth_code":"ac1"}})");
                 bili.On("POST", bilibili::paths::TvPoll, [](const httplib::Request&, httplib::Response& res) {
                     res.set_content("<html>", "application/json");
                 });
             }},
        };
        StartupWindowUnderTest under(f);
        ASSERT_NE(under.Shell(), nullptr);
        auto* window = under.Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
        ASSERT_TRUE(WaitFor([&] { return !f.Page().IsLoading(); }, 5000));
        for (const auto& state : states) {
            SCOPED_TRACE(state.Name);
            state.Arrange();
            QMetaObject::invokeMethod(FindItem(window->contentItem(), state.Menu), "clicked");
            auto* shown = FindItem(window->contentItem(), state.Panel);
            ASSERT_TRUE(shown && shown->isVisible());
            auto* refresh = FindItem(shown, "refreshQrButton");
            auto* error = FindItem(shown, "errorTip");
            ASSERT_TRUE(refresh && error);
            ASSERT_TRUE(WaitFor([&] { return error->isVisible() && refresh->isEnabled(); }, 10000)) << "no failure said";
            ASSERT_TRUE(rz::test::WaitLaidOut(*window));
            QQuickItem* view = refresh;
            while (view && !view->inherits("QQuickFlickable")) view = view->parentItem();
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(InView(refresh, view)) << "Refresh is out of view";
            EXPECT_TRUE(InView(error, view)) << "the failure is out of view";
            EXPECT_TRUE(InView(view, window->contentItem()));
            QStringList cut;
            CollectCut(shown, view->mapRectToScene(QRectF(0, 0, view->width(), view->height())), cut);
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
            auto* code = FindItem(shown, "qrLoginContainer");
            auto* image = FindItem(shown, "qrCodeImage");
            ASSERT_TRUE(code && image);
            EXPECT_EQ(code->isVisible(), image->isVisible()) << "an empty square stands where no code is";
            const auto shots = qEnvironmentVariable("RZ_STARTUP_SHOTS");
            if (!shots.isEmpty())
                window->grabWindow().save(shots + QStringLiteral("/%1-%2-%3x%4.png")
                                                      .arg(QLatin1String(state.Name), QLatin1String(language))
                                                      .arg(window->width())
                                                      .arg(window->height()));

            // The Refresh takes a click: its attempt starts.
            QObject* model = std::string(state.Menu) == "menuItem6" ? static_cast<QObject*>(drivePanel.get()) : biliPanel.get();
            QSignalSpy loading(model, SIGNAL(isQrCodeLoadingChanged()));
            QTest::mouseClick(window, Qt::LeftButton, {}, CentreOf(refresh).toPoint());
            EXPECT_TRUE(WaitFor([&] { return loading.count() > 0; }, 5000)) << "the click did not reach Refresh";
            ASSERT_TRUE(WaitFor([&] { return error->isVisible() && refresh->isEnabled(); }, 10000));
            QMetaObject::invokeMethod(FindItem(window->contentItem(), "titleBar"), "backRequested");
            ASSERT_TRUE(WaitFor([&] { return !shown->isVisible(); }, 5000));
        }
        rz::test::DrainEvents();
    }
}

}  // namespace
}  // namespace rz::app::test
