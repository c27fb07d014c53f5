// The QML controls of the switcher, the configuration card, the avatar and the dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "SharedClientsTestSupport.h"
#include "app/shell/App.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "app/startup/StartupModule.h"

namespace rz::app::sharedtest {
namespace {

class ConfigSwitcherQmlTest : public ::testing::Test {
protected:
    SharedClientsFixture fx;
    QQmlEngine engine;
    void SetUp() override {
        InitializeAppModule(engine);
        InitializeStartupModule(engine);
    }

    std::unique_ptr<QObject> Create(const QByteArray& qml, const QVariantMap& properties = {}) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Startup\n" + qml, QUrl());
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
    // Saves a picture of the window when RZ_SHOT_DIR names a folder (to look at the controls).
    void Shot(QQuickWindow* window, const char* name) {
        auto dir = qEnvironmentVariable("RZ_SHOT_DIR");
        if (dir.isEmpty()) return;
        window->grabWindow().save(dir + "/" + name + ".png");
    }
};

TEST_F(ConfigSwitcherQmlTest, EveryControlLoads) {
    for (const char* name : {"ConfigSwitcher", "OnlineUserAvatar", "ConnectorConfigItemControl"}) {
        SCOPED_TRACE(name);
        auto object = Create(QByteArray(name) + " {}");
    }
    for (const char* name : {"BackupLineDialog", "ConfigIconSelectorDialog"}) {
        SCOPED_TRACE(name);
        auto object = Create(QByteArray("ApplicationWindow { ") + name + " {} }");
    }
}

TEST_F(ConfigSwitcherQmlTest, FlyoutListsTheOtherConfigurations) {
    auto current = MakeConfig("current", ConnectorType::Emby, EmbyDetail("http://emby.lan", 8096, "t"));
    auto other = MakeConfig("other", ConnectorType::Emby, EmbyDetail("http://emby2.lan", 8096, "t", "zoe@mail", "pw", "Cabin"));
    other.LastOpenTime = json::DateTimeOffset::FromParts(2026, 12, 1, 20, 15, 0);
    fx.StoreConfig(other);
    fx.StoreConfig(MakeConfig("local", ConnectorType::Local, R"({"Path":"/home/me/Movies"})"));
    fx.Open(current);
    auto window = Create(
        "ApplicationWindow { width: 480; height: 520; visible: true; color: \"#121317\"\n"
        "  property alias switcher: sw\n"
        "  ConfigSwitcher { id: sw; x: 40; y: 8 } }",
        {});
    ASSERT_TRUE(window);
    // The application view model reaches QML as a property.
    auto* switcher = window->property("switcher").value<QObject*>();
    ASSERT_TRUE(switcher);
    switcher->setProperty("appViewModel", QVariant::fromValue<QObject*>(&fx.App()));
    auto vm = fx.Get<ConfigSwitcherViewModel>();
    ASSERT_TRUE(WaitUntil([&] { return vm->Configs().size() == 2; }));
    EXPECT_TRUE(switcher->property("hasOtherConfigs").toBool());
    auto* flyout = switcher->property("flyout").value<QObject*>();
    ASSERT_TRUE(flyout);
    QMetaObject::invokeMethod(flyout, "open");
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    WaitUntil([&] { return false; }, std::chrono::milliseconds(400));
    int cards = 0;
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        if (QString(item->metaObject()->className()).startsWith("ConnectorConfigItemControl") && item->isVisible())
            ++cards;
        for (auto* child : item->childItems()) count(child);
    };
    count(quickWindow->contentItem());
    EXPECT_EQ(cards, 2);
    Shot(quickWindow, "switcher");
}

}  // namespace
}  // namespace rz::app::sharedtest
