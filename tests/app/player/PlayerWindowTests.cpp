#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScreen>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "MpvFixtures.h"
#include "PlayerTestSupport.h"
#include "PlayerWindowTestSupport.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/SettingsToolkit.h"
#include "mpv/quick/MpvVideoItem.h"
#include "support/TempHome.h"

extern char** environ;

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

TEST(PlayerWindowRectTest, RenderRect) {
    QRect work(0, 0, 1920, 1040);
    EXPECT_EQ(PlayerWindow::GetRenderRect(work, {1120, 740}, std::nullopt), QRect(400, 150, 1120, 740));
    EXPECT_EQ(PlayerWindow::GetRenderRect(work, {1120, 740}, QPoint(100, 80)), QRect(100, 80, 1120, 740));
    // The height is capped to the work area less 20, in the same unit.
    EXPECT_EQ(PlayerWindow::GetRenderRect(QRect(0, 0, 1280, 700), {1120, 740}, QPoint(0, 0)).height(), 680);
    // A position left of the work area does not count.
    EXPECT_EQ(PlayerWindow::GetRenderRect(QRect(100, 0, 1920, 1040), {1120, 740}, QPoint(50, 80)).topLeft(), QPoint(400, 150));
}

TEST_F(PlayerWindowTest, PlaysWithOverlayAndTrackSelector) {
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Subtitles().size() == 2; }));
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));

    struct Shot {
        QSize Size;
        const char* Name;
    } shots[] = {{{1120, 740}, "player-1120x740.png"}, {{640, 480}, "player-640x480.png"}};
    for (const auto& shot : shots) {
        Window->View()->resize(shot.Size);
        h.ViewModel->SetIsControlsVisible(true);
        auto* menu = Find("subtitleMenu");
        ASSERT_NE(menu, nullptr);
        QMetaObject::invokeMethod(menu, "open");
        ASSERT_TRUE(WaitFor([&] { return menu->property("opened").toBool(); }));
        QImage image = Grab();
        ASSERT_EQ(image.size(), shot.Size);
        image.save(ScreenshotPath(shot.Name));
        // The video shows above the transport bar (the test picture is colourful, not black).
        int bright = 0;
        for (int x = 20; x < shot.Size.width() - 20; x += 20)
            if (!IsDark(image.pixel(x, shot.Size.height() / 3))) ++bright;
        EXPECT_GT(bright, 5) << shot.Name;
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(WaitFor([&] { return !menu->property("opened").toBool(); }));
    }
    // Closing the window disposes the view model.
    Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
}

TEST_F(PlayerWindowTest, NextTipCountsDownThenPlaysNext) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, true);
    const auto& f = PlayerFixtures::Get();
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(f.Long1, {f.Long1, f.Long2})));
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->ChangePositionCommand()->execute(6.2);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsNextTipShown; }));
    auto* tip = Find<QQuickItem>("nextTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_GT(tip->width(), 100);
    WaitFor([] { return false; }, 300ms);
    Grab().save(ScreenshotPath("player-next-tip.png"));
    // The item ends before the countdown does; the next one plays once the countdown is over.
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(h.Connector->NextCalls, 1);
}

TEST_F(PlayerWindowTest, DismissedNextTipDoesNotPlayNext) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::ShowTipWhenMediaEnd, true);
    const auto& f = PlayerFixtures::Get();
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(f.Long1, {f.Long1, f.Long2})));
    ASSERT_TRUE(WaitPlaying("player-first"));
    h.ViewModel->ChangePositionCommand()->execute(6.2);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsNextTipShown; }));
    auto* dismiss = Find("dismissNextTip");
    ASSERT_NE(dismiss, nullptr);
    QMetaObject::invokeMethod(dismiss, "clicked");
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsNextTipShown; }));
    WaitFor([] { return false; }, 9s);
    EXPECT_EQ(h.Connector->NextCalls, 0);
    EXPECT_EQ(h.ViewModel->Title().toStdString(), "player-first");
}

TEST_F(PlayerWindowTest, OverlayPanelsAndDialogs) {
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));
    h.ViewModel->SetIsControlsVisible(true);
    auto shot = [&](const char* name) {
        QImage image = Grab();
        image.save(ScreenshotPath(name));
        return image;
    };

    // Speed: the popup with the slider and the quick speeds; a quick speed applies at once and
    // only its button ends up checked.
    auto* speed = Find("speedPopup");
    ASSERT_NE(speed, nullptr);
    QMetaObject::invokeMethod(speed, "open");
    ASSERT_TRUE(WaitFor([&] { return speed->property("opened").toBool(); }));
    auto* row = Find<QQuickItem>("quickSpeeds");
    ASSERT_NE(row, nullptr);
    auto quickButton = [&](const char* name) -> QQuickItem* {
        for (auto* child : row->childItems())
            if (child->objectName() == name) return child;
        return nullptr;
    };
    auto* quick = quickButton("quickSpeed1.25");
    ASSERT_NE(quick, nullptr);
    QMetaObject::invokeMethod(quick, "clicked");
    ASSERT_TRUE(WaitFor([&] { return std::abs(h.ViewModel->Player()->PlaybackRate() - 1.25) < 0.01; }));
    ASSERT_TRUE(WaitFor([&] { return quick->property("checked").toBool(); }));
    ASSERT_NE(quickButton("quickSpeed1"), nullptr);
    EXPECT_FALSE(quickButton("quickSpeed1")->property("checked").toBool());
    EXPECT_EQ(Find("speedText")->property("text").toString(), "1.25x");
    shot("player-speed.png");
    QMetaObject::invokeMethod(speed, "close");

    // The opening/ending dialog reads the stored settings.
    h.ViewModel->saveOpeningEndingSettings(true, true, 30, 95, 60, 0);
    h.ViewModel->ShowOpeningEndingDialogCommand()->execute();
    auto* dialog = Find("openingEndingDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(Find("openingRange")->property("text").toString(), "00:30 - 01:35");
    shot("player-opening-ending.png");
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsOpeningEndingDialogVisible(); }));

    // The subtitle settings panel.
    h.ViewModel->SetIsSubtitleSettingsVisible(true);
    auto* panel = Find("subtitleSettingsPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->property("opened").toBool(); }));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Fonts().isEmpty(); }));
    shot("player-subtitle-settings.png");
    QMetaObject::invokeMethod(panel, "close");
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsSubtitleSettingsVisible(); }));

    // No connector kind: the connector hosts stay empty and quiet.
    EXPECT_FALSE(Find("playlistButton")->property("visible").toBool());
    EXPECT_EQ(Find("playerWidgetHost")->property("status").toInt(), 0);
}

TEST_F(PlayerWindowTest, OverlayCursorVolumeWarningsAndHeader) {
    QmlWarnings().clear();
    auto previous = qInstallMessageHandler(CollectQmlWarnings);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
    auto* overlay = Find<QQuickItem>("playerOverlay");
    ASSERT_NE(overlay, nullptr);

    // The header switches to its narrow layout below 700 pixels.
    auto* header = Find<QQuickItem>("overlayHeader");
    ASSERT_NE(header, nullptr);
    struct HeaderCase {
        QSize Size;
        bool Narrow;
        double TitleMaxWidth;
    } headers[] = {{{640, 480}, true, 440}, {{699, 480}, true, 499}, {{700, 480}, false, 180}, {{1120, 740}, false, 600}};
    for (const auto& c : headers) {
        Window->View()->resize(c.Size);
        ASSERT_TRUE(WaitFor([&] { return header->width() == c.Size.width(); }));
        EXPECT_EQ(header->property("narrow").toBool(), c.Narrow) << c.Size.width();
        EXPECT_DOUBLE_EQ(header->property("titleMaxWidth").toDouble(), c.TitleMaxWidth) << c.Size.width();
    }

    // A pointer resting outside the bands hides the controls at once and the cursor 1.5 s later;
    // a movement shows the cursor again.
    auto move = [&](double x, double y) {
        QMetaObject::invokeMethod(overlay, "onPointerMoved", Q_ARG(QVariant, x), Q_ARG(QVariant, y));
    };
    auto* pointer = overlay->findChild<QObject*>("overlayPointer");
    ASSERT_NE(pointer, nullptr);
    h.ViewModel->SetIsControlsVisible(true);
    move(500, 20);  // the header band
    EXPECT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_FALSE(overlay->property("cursorHidden").toBool());
    move(500, 300);
    EXPECT_FALSE(h.ViewModel->IsControlsVisible());
    WaitFor([] { return false; }, 1000ms);
    EXPECT_FALSE(overlay->property("cursorHidden").toBool());
    ASSERT_TRUE(WaitFor([&] { return overlay->property("cursorHidden").toBool(); }, 2s));
    EXPECT_EQ(pointer->property("cursorShape").toInt(), int(Qt::BlankCursor));
    auto last = overlay->property("lastPointerPosition").toPointF();
    move(last.x(), last.y());  // the same position: nothing changes
    EXPECT_TRUE(overlay->property("cursorHidden").toBool());
    move(last.x() + 10, 300);
    EXPECT_FALSE(overlay->property("cursorHidden").toBool());
    EXPECT_EQ(pointer->property("cursorShape").toInt(), int(Qt::ArrowCursor));

    // The volume level bar follows the current volume.
    auto* container = Find<QQuickItem>("volumeContainer");
    auto* thumb = Find<QQuickItem>("volumeThumb");
    ASSERT_TRUE(container && thumb);
    ASSERT_GT(container->height(), 0);
    h.ViewModel->SetMaxVolume(100);
    for (double volume : {50.0, 100.0, -5.0}) {
        h.ViewModel->SetCurrentVolume(volume);
        EXPECT_DOUBLE_EQ(thumb->height(), std::max(0.0, volume / 100 * container->height())) << volume;
    }

    // Each warning shows a tip of its own for 3.5 s.
    auto* tips = Find<QQuickItem>("warningTips");
    ASSERT_NE(tips, nullptr);
    emit h.ViewModel->warningOccurred("First warning");
    emit h.ViewModel->warningOccurred("Second warning");
    auto shownTips = [&] {
        QStringList texts;
        for (auto* child : tips->childItems())
            if (child->isVisible() && child->width() > 50 && child->height() > 10) texts << child->property("text").toString();
        return texts;
    };
    ASSERT_TRUE(WaitFor([&] { return shownTips().size() == 2; }, 1s));
    EXPECT_EQ(shownTips(), (QStringList{"First warning", "Second warning"}));
    // Tips of different widths are centred on the window and drawn over the video.
    QImage shot = Grab();
    shot.save(ScreenshotPath("player-warnings.png"));
    QList<QQuickItem*> shown = tips->childItems();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0]->width(), shown[1]->width());
    for (auto* tip : shown) {
        QPointF centre = tip->mapToScene(QPointF(tip->width() / 2, tip->height() / 2));
        EXPECT_NEAR(centre.x(), overlay->width() / 2, 1) << tip->property("text").toString().toStdString();
        // The card's plain grey just inside its right edge, where no text is.
        QRgb card = shot.pixel(int(centre.x() + tip->width() / 2 - 5), int(centre.y()));
        int high = std::max({qRed(card), qGreen(card), qBlue(card)}), low = std::min({qRed(card), qGreen(card), qBlue(card)});
        EXPECT_LT(high - low, 12) << std::hex << card;
        EXPECT_LT(high, 90) << std::hex << card;
    }
    ASSERT_TRUE(WaitFor([&] { return tips->childItems().isEmpty(); }, 5s));

    // Closing the window is quiet, also when the overlay loses its view model first, and while
    // position, volume and speed changes are still settling.
    auto* transport = Find<QQuickItem>("transportControls");
    ASSERT_NE(transport, nullptr);
    transport->setProperty("pendingPosition", 3.0);
    transport->setProperty("pendingVolume", 40.0);
    transport->setProperty("pendingSpeed", 2.0);
    for (const char* timer : {"progressSettleTimer", "volumeSettleTimer", "speedSettleTimer"}) {
        auto* settle = transport->findChild<QObject*>(timer);
        ASSERT_NE(settle, nullptr) << timer;
        QMetaObject::invokeMethod(settle, "restart");
    }
    Window->View()->rootObject()->setProperty("viewModel", QVariant::fromValue<QObject*>(nullptr));
    WaitFor([] { return false; }, 700ms);
    EXPECT_TRUE(transport->property("pendingVolume").isNull() || !transport->property("pendingVolume").isValid());
    Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    for (int i = 0; i < 30; ++i) Pump();
    h.ViewModel.reset();
    for (int i = 0; i < 30; ++i) Pump();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(QmlWarnings().isEmpty()) << QmlWarnings().join("\n").toStdString();
}

TEST_F(PlayerWindowTest, ProgressPieCountsDown) {
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitPlaying("rich"));
    QQmlComponent component(Window->View()->engine());
    component.setData("import QtQuick\nimport RarezoRurozo.Player\n"
                      "Rectangle { color: '#202020'; width: 200; height: 200\n"
                      "  ProgressPie { objectName: 'pie'; anchors.centerIn: parent; width: 120; height: 120;"
                      " color: 'deepskyblue'; duration: 1200 } }",
                      QUrl("qrc:/pie-test.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* box = qobject_cast<QQuickItem*>(object.get());
    box->setParentItem(Window->View()->rootObject());
    box->setZ(100);
    auto* pie = box->findChild<QQuickItem*>("pie");
    ASSERT_NE(pie, nullptr);
    // 10 authored seconds over 1.2 s.
    EXPECT_NEAR(pie->property("rate").toDouble(), 10 / 1.2, 1e-6);
    QSignalSpy completed(pie, SIGNAL(completed()));
    // Pause and resume before the first run do nothing.
    QMetaObject::invokeMethod(pie, "pause");
    QMetaObject::invokeMethod(pie, "resume");
    QMetaObject::invokeMethod(pie, "restart");
    ASSERT_TRUE(WaitFor([&] { return pie->property("progress").toDouble() > 0.5; }, 3s));
    Grab().copy(box->mapRectToScene(QRectF(0, 0, 200, 200)).toRect()).save(ScreenshotPath("progress-pie.png"));
    ASSERT_TRUE(WaitFor([&] { return completed.count() == 1; }, 3s));

    // Stop raises nothing; a later restart runs again to its end.
    QMetaObject::invokeMethod(pie, "restart");
    WaitFor([] { return false; }, 300ms);
    QMetaObject::invokeMethod(pie, "stop");
    WaitFor([] { return false; }, 1500ms);
    EXPECT_EQ(completed.count(), 1);
    QMetaObject::invokeMethod(pie, "restart");
    ASSERT_TRUE(WaitFor([&] { return completed.count() == 2; }, 3s));
    // Very short durations are capped at 16 times the authored speed.
    pie->setProperty("duration", 100);
    EXPECT_DOUBLE_EQ(pie->property("rate").toDouble(), 16);
}

}  // namespace
}  // namespace rz::app::test

// Runs the window tests on a private Xvfb display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pid_t xvfb = 0;
    std::string display;
    for (int n = 120; n < 220 && display.empty(); ++n) {
        if (std::filesystem::exists(fmt::format("/tmp/.X11-unix/X{}", n)) || std::filesystem::exists(fmt::format("/tmp/.X{}-lock", n)))
            continue;
        std::string name = fmt::format(":{}", n);
        const char* args[] = {"Xvfb", name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(args), environ) != 0) break;
        if (rz::mpv::test::WaitFor([&] { return std::filesystem::exists(fmt::format("/tmp/.X11-unix/X{}", n)); }, std::chrono::seconds(5)))
            display = name;
        else {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
            xvfb = 0;
        }
    }
    if (display.empty()) {
        fprintf(stderr, "Xvfb cannot be started\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_QUICK_CONTROLS_STYLE", "Material", 1);
    rz::mpv::MpvVideoItem::UseOpenGL();
    int result;
    {
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return result;
}
