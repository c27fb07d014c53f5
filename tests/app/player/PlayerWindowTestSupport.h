#pragma once

#include <filesystem>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "app/player/PlayerWindow.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {

// Where screenshots go: $RZ_PLAYER_SCREENSHOTS, else the temporary folder.
inline QString ScreenshotPath(const char* name) {
    QString folder = qEnvironmentVariable("RZ_PLAYER_SCREENSHOTS", QDir::tempPath());
    QDir().mkpath(folder);
    return folder + "/" + name;
}

inline bool IsDark(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 60; }

class PlayerWindowTest : public ::testing::Test {
protected:
    PlayerWindowTest() {
        SettingsToolkit::WriteLocalSetting<DecodeType>(SettingNames::PreferDecodeType, DecodeType::Software);
        h.Services.CreateWindow = [this] {
            auto window = std::make_unique<PlayerWindow>();
            Window = window.get();
            return std::unique_ptr<IPlayerWindow>(std::move(window));
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }
    bool WaitPlaying(const std::string& name) {
        return WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaybackInitialized() && p->IsPlaying() && !h.ViewModel->IsConnecting() &&
                   h.ViewModel->Title().toStdString() == name;
        }, 15s);
    }
    template <class T = QObject>
    T* Find(const char* name) {
        return Window->View()->rootObject()->findChild<T*>(name);
    }
    // Opens the danmaku options as the header and the bar do (the first ask makes the panel); the
    // opened panel, or null.
    QObject* OpenDanmakuPanel() {
        QMetaObject::invokeMethod(Find("playerOverlay"), "openDanmakuPanel");
        QObject* panel = nullptr;
        const bool opened = WaitFor([&] {
            panel = Find("danmakuSettingsPanel");
            return panel && panel->property("opened").toBool();
        });
        return opened ? panel : nullptr;
    }
    // Opens a popup of the header or the bar as a click on its button does (the first click makes
    // it); the opened popup, or null.
    QObject* OpenPopup(const char* button, const char* popup) {
        // A click while a closed popup still fades out closes it again.
        if (auto* made = Find(popup)) WaitFor([&] { return !made->property("visible").toBool(); });
        QMetaObject::invokeMethod(Find(button), "clicked");
        QObject* found = nullptr;
        const bool opened = WaitFor([&] {
            found = Find(popup);
            return found && found->property("opened").toBool();
        });
        return opened ? found : nullptr;
    }
    // The screen as the window shows it: waits for frames rendered after the call.
    QImage Grab() {
        for (int i = 0; i < 30; ++i) Pump();
        QSignalSpy swapped(Window->View(), &QQuickWindow::frameSwapped);
        for (int frame = 0; frame < 3; ++frame) {
            Window->View()->update();
            WaitFor([&] { return swapped.count() > frame; }, 1s);
        }
        return QGuiApplication::primaryScreen()->grabWindow(0).copy(Window->View()->geometry()).toImage();
    }

    rz::test::TempHome home;
    PlayerHarness h;
    PlayerWindow* Window = nullptr;
};

// The player window with the program's packaged English texts, as the application registers them.
class EnglishPlayerWindowTest : public PlayerWindowTest {
protected:
    EnglishPlayerWindowTest() : previousKernel(kit::ShareDependencies::GetKernel()) {
        auto assets = std::filesystem::path(RZ_SOURCE_ASSETS);
        qputenv("RZ_ASSETS", QByteArray::fromStdString(assets.string()));
        kit::KernelBuilder builder;
        builder.AddSingleton<kit::ISettingsToolkit, SettingsToolkit>().AddSingleton<kit::IResourceToolkit, ResourceToolkit>();
        kit::ShareDependencies::SetKernel(builder.Build());
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
    }
    ~EnglishPlayerWindowTest() override {
        kit::ShareDependencies::SetKernel(previousKernel);
        qunsetenv("RZ_ASSETS");
    }
    std::shared_ptr<kit::Kernel> previousKernel;
};

// QML warnings of the current test ("Cannot read property ... of null" and the like).
inline QStringList& QmlWarnings() {
    static QStringList warnings;
    return warnings;
}
inline void CollectQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.contains("qrc:/") || message.contains("TypeError"))) QmlWarnings() << message;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace rz::app::test
