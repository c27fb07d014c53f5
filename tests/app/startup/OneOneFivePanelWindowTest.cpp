// The 115 panel in the startup window, against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QTest>

#include "FakeOneOneFiveServer.h"
#include "StartupPageTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "ui-kit/ViewModels.h"
#include "app/startup/OneOneFiveConfigPanelViewModel.h"
#include "app/startup/StartupDependencies.h"

namespace rz::app::test {
namespace {

QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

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
    QQmlEngine engine;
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
    ASSERT_TRUE(WaitFor([&] { return !server.Requests("GET", "/get/status/").empty(); }, 10000));
    Shot(window, "115-panel");

    QMetaObject::invokeMethod(FindItem(window->contentItem(), "titleBar"), "backRequested");
    EXPECT_FALSE(Visible(window, "oneOneFiveConfigPanel"));
    QTest::qWait(1500);  // longer than the polling interval
    const auto polls = server.Requests("GET", "/get/status/").size();
    QTest::qWait(1500);
    EXPECT_EQ(server.Requests("GET", "/get/status/").size(), polls);
    delete shell;
}

}  // namespace
}  // namespace rz::app::test
