#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "FlakyHttpFile.h"
#include "MpvFixtures.h"
#include "PlayerTestSupport.h"
#include "SambaServer.h"
#include "PlayerWindowTestSupport.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/App.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/common/GraphicsProbe.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "support/LoopbackServer.h"
#include "mpv/quick/MpvVideoItem.h"
#include "support/PeerTests.h"
#include "support/PrivateXvfb.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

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
        auto* menu = OpenPopup("subtitleButton", "subtitleMenu");
        ASSERT_NE(menu, nullptr);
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

// The controls are made once the video can be drawn; a player whose client cannot be made never
// gets there and still shows its controls with the failure.
TEST_F(PlayerWindowTest, ControlsShowWithTheFailureWhenTheVideoNeverDraws) {
    h.Services.ClientOptions.AudioOutput = "null[";  // libmpv refuses it: no client
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    QObject* message = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        message = Window ? Find("errorMessage") : nullptr;
        return message && message->property("visible").toBool();
    }));
    EXPECT_EQ(message->property("text").toString(), h.ViewModel->ErrorMessage());
    EXPECT_FALSE(Find<mpv::MpvVideoItem>("video")->HasRenderContext());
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
    // Made when first asked for.
    EXPECT_EQ(Find("speedPopup"), nullptr);
    auto* speed = OpenPopup("speedButton", "speedPopup");
    ASSERT_NE(speed, nullptr);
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

    // The subtitle settings panel, made when first asked for.
    EXPECT_EQ(Find("subtitleSettingsPanel"), nullptr);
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
        QMetaObject::invokeMethod(overlay, "onPointerMoved", Q_ARG(QVariant, x), Q_ARG(QVariant, y), Q_ARG(QVariant, false));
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
    component.setData("import QtQuick\nimport RarezoRurozo.Kit\n"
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

// The overlay with the packaged English texts. The screen's pointer rests outside the window, so
// that only the test's own movements count.
class OverlayTest : public EnglishPlayerWindowTest {
protected:
    OverlayTest() { QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight()); }

    // Opens the test video and pauses it.
    void OpenPaused() {
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
        ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
        h.ViewModel->PlayPauseCommand()->execute();
        ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsPlaying(); }));
    }
    // A WebDAV server on 127.0.0.1 serving the raw clip through a file that can stall, with the
    // player's cache at its least so that a stall shows at once (restored when it goes).
    struct WebDavStream {
        WebDavStream() {
            SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 1);
            SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 1);
            Server.Get("/dav/raw.mkv",
                       [this](const httplib::Request& req, httplib::Response& res) { File.Serve(req, res); });
            Port = rz::test::StartLoopback(Server, Thread, "WebDAV");
        }
        ~WebDavStream() {
            File.Close();
            Server.stop();
            Thread.join();
            SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 360);
            SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
        }
        FlakyHttpFile File{FlakyHttpFile::ReadBytes(PlayerFixtures::RawClip()), true};
        httplib::Server Server;
        std::thread Thread;
        int Port = 0;
    };
    // Plays the stream from a WebDAV source named Attic until it has played a second.
    void PlayOverWebDav(const WebDavStream& dav) {
        h.Services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
            return std::make_shared<WebDavMediaSourceResolver>(s, ResolverEnvironment::Current());
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        const std::string host = "http://127.0.0.1:" + std::to_string(dav.Port);
        auto snapshot = h.Snapshot("raw.mkv");
        snapshot->Type = snapshot->Config.Type = ConnectorType::WebDav;
        snapshot->Path = host + "/dav/raw.mkv";
        snapshot->Config.DetailJson =
            R"({"Name":"Attic","Host":")" + host + R"(","Port":)" + std::to_string(dav.Port) + "}";
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaying() && p->Position() >= 1.0 && !h.ViewModel->IsConnecting();
        }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    }
    // A real mouse movement inside the window; the controls show, and finish fading in, when it
    // lies in a band.
    void Hover(QPoint point) {
        // A move to the position of the previous event would be dropped as no movement.
        QTest::mouseMove(Window->View(), point + QPoint(1, 0));
        QTest::mouseMove(Window->View(), point);
        auto* header = Find<QQuickItem>("overlayHeader");
        auto* transport = Find<QQuickItem>("transportControls");
        double shown = h.ViewModel->IsControlsVisible() ? 1 : 0;
        EXPECT_TRUE(WaitFor([&] { return header->opacity() == shown && transport->opacity() == shown; }, 1s));
    }
    // The cursor leaves the window.
    void Leave() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(Window->View(), &leave);
        Pump();
    }
    void Resize(QSize size) {
        Window->View()->resize(size);
        auto* overlay = Find<QQuickItem>("playerOverlay");
        ASSERT_TRUE(WaitFor([&] { return overlay->width() == size.width() && overlay->height() == size.height(); }));
    }
    QVariant Call(const char* item, const char* function, QVariantList args) {
        QVariant result;
        auto* target = Find(item);
        bool ok = false;
        switch (args.size()) {
            case 1: ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args[0])); break;
            case 4:
                ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args[0]),
                                               Q_ARG(QVariant, args[1]), Q_ARG(QVariant, args[2]), Q_ARG(QVariant, args[3]));
                break;
        }
        EXPECT_TRUE(ok) << function;
        return result;
    }
    // Bright pixels of the image within the item's rectangle: something is drawn there.
    int BrightPixels(const QImage& image, QQuickItem* item) {
        QRect rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect().intersected(image.rect());
        int bright = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (qGray(image.pixel(x, y)) > 200) ++bright;
        return bright;
    }
};

TEST_F(OverlayTest, CompactOverlayShowsOnlyTheReturnButton) {
    OpenPaused();
    auto* back = Find<QQuickItem>("compactOverlayReturnButton");
    auto* group = Find<QQuickItem>("headerGroup");
    auto* strip = Find<QQuickItem>("bottomStrip");
    ASSERT_TRUE(back && group && strip);
    Hover({300, 20});
    ASSERT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(group->isVisible());
    EXPECT_FALSE(strip->isVisible());

    h.ViewModel->ToggleCompactOverlayCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsCompactOverlay() && Window->View()->size() == QSize(480, 270); }));
    Hover({100, 20});
    Hover({100, 22});
    ASSERT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(group->isVisible());
    // The transport bar offers the way back as well.
    auto* menu = OpenPopup("overflowButton", "overflowMenu");
    ASSERT_NE(menu, nullptr);
    auto* toggle = Find<QQuickItem>("overflowCompactOverlayItem");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->property("text").toString(), ResourceToolkit::Text(StringNames::ExitCompactOverlay));
    EXPECT_EQ(toggle->property("iconName").toString(), "compactExit");
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(WaitFor([&] { return !menu->property("opened").toBool(); }));
    // Paused in compact overlay: the bottom strip shows the position, volume and speed.
    EXPECT_TRUE(strip->isVisible());
    auto* player = h.ViewModel->Player();
    EXPECT_EQ(Find("stripSpeedText")->property("text").toString(), "1x");
    EXPECT_EQ(Find("stripVolumeText")->property("text").toString(), QString::number(std::lround(player->Volume())));
    EXPECT_EQ(Find("stripDurationText")->property("text").toString(), "00:00:" + QString::number(int(player->Duration())).rightJustified(2, '0'));
    EXPECT_TRUE(Find("thinProgressBar")->property("paused").toBool());
    QImage shot = Grab();
    shot.save(ScreenshotPath("player-compact-overlay-480x270.png"));
    EXPECT_GT(BrightPixels(shot, back), 20);  // the icon is drawn
    // With the controls hidden the strip's texts show over the video.
    Leave();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsControlsVisible(); }, 1500ms));
    // A fade on a loaded machine may end a hair short of whole.
    ASSERT_TRUE(WaitFor([&] { return std::abs(Find<QQuickItem>("stripTexts")->opacity() - 1) < 1e-3; }, 3s));
    Grab().save(ScreenshotPath("player-compact-overlay-strip.png"));

    QMetaObject::invokeMethod(back, "clicked");
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsCompactOverlay() && Window->View()->width() > 480; }));
    ASSERT_TRUE(WaitFor([&] { return !back->isVisible() && !strip->isVisible(); }));
    Hover({300, 20});
    EXPECT_TRUE(group->isVisible());
}

TEST_F(OverlayTest, TransportLayoutFollowsTheWidth) {
    OpenPaused();
    auto* transport = Find<QQuickItem>("transportControls");
    ASSERT_NE(transport, nullptr);
    struct LayoutCase {
        int Width;
        const char* State;
    } cases[] = {{759, "NarrowState"},     {760, "MediumState"},     {1099, "MediumState"},
                 {1100, "BelowWideState"}, {1279, "BelowWideState"}, {1280, "WideState"}};
    for (const auto& c : cases) {
        Resize({c.Width, 600});
        Hover({c.Width / 2, 590});
        ASSERT_TRUE(transport->isVisible()) << c.Width;
        std::string state = c.State;
        EXPECT_EQ(transport->property("state").toString().toStdString(), state) << c.Width;
        bool narrow = state == "NarrowState", inlineVolume = state == "WideState" || state == "BelowWideState";
        EXPECT_EQ(Find<QQuickItem>("overflowButton")->isVisible(), narrow) << c.Width;
        EXPECT_EQ(Find<QQuickItem>("compactOverlayButton")->isVisible(), !narrow) << c.Width;
        EXPECT_EQ(Find<QQuickItem>("fullScreenButton")->isVisible(), !narrow) << c.Width;
        EXPECT_EQ(Find<QQuickItem>("fullVolumeContainer")->isVisible(), inlineVolume) << c.Width;
        EXPECT_EQ(Find<QQuickItem>("slimVolumeButton")->isVisible(), !inlineVolume) << c.Width;
        // The skip buttons do not depend on the width.
        EXPECT_TRUE(Find<QQuickItem>("backwardButton")->isVisible()) << c.Width;
        EXPECT_TRUE(Find<QQuickItem>("forwardButton")->isVisible()) << c.Width;
    }

    Resize({1120, 740});
    Hover({560, 730});
    auto* fullScreen = Find("fullScreenButton");
    EXPECT_EQ(fullScreen->property("iconName").toString(), "fullscreen");
    EXPECT_EQ(Find("compactOverlayButton")->property("iconName").toString(), "compact");
    EXPECT_EQ(Find("playPauseButton")->property("iconName").toString(), "play");
    Grab().save(ScreenshotPath("player-1120x740.png"));
    // The bar's icons are pictures of the kit's icon provider, made at their size in device pixels.
    for (const char* name : {"playPauseButton", "fullScreenButton", "compactOverlayButton"}) {
        SCOPED_TRACE(name);
        auto* icon = Find<QQuickItem>(name)->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(icon && !icon->childItems().isEmpty() && !icon->childItems()[0]->childItems().isEmpty());
        QQuickItem* picture = icon->childItems()[0]->childItems()[0];
        EXPECT_EQ(picture->property("status").toInt(), 1);  // Image.Ready
        const int side = std::ceil(std::min(icon->width(), icon->height()) * Window->View()->devicePixelRatio());
        EXPECT_EQ(picture->property("sourceSize").toSize(), QSize(side, side));
    }

    // Below the narrow limit the overflow menu holds both toggles.
    Resize({640, 480});
    Hover({320, 470});
    auto* menu = OpenPopup("overflowButton", "overflowMenu");
    ASSERT_NE(menu, nullptr);
    auto* compactItem = Find("overflowCompactOverlayItem");
    auto* fullScreenItem = Find("overflowFullScreenItem");
    ASSERT_TRUE(compactItem && fullScreenItem);
    EXPECT_EQ(compactItem->property("text").toString(), ResourceToolkit::Text(StringNames::EnterCompactOverlay));
    EXPECT_EQ(fullScreenItem->property("text").toString(), ResourceToolkit::Text(StringNames::EnterFullScreen));
    EXPECT_EQ(fullScreenItem->property("iconName").toString(), "fullscreen");
    QImage shot = Grab();
    shot.save(ScreenshotPath("player-640x480-overflow.png"));
    EXPECT_GT(BrightPixels(shot, qobject_cast<QQuickItem*>(fullScreenItem)), 20);

    QMetaObject::invokeMethod(fullScreenItem, "triggered");
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->IsFullScreen(); }));
    ASSERT_TRUE(WaitFor([&] { return !menu->property("opened").toBool(); }));
    EXPECT_EQ(fullScreenItem->property("text").toString(), ResourceToolkit::Text(StringNames::ExitFullScreen));
    EXPECT_EQ(fullScreenItem->property("iconName").toString(), "fullscreenExit");
    EXPECT_EQ(fullScreen->property("iconName").toString(), "fullscreenExit");
    h.ViewModel->ToggleFullScreenCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->Player()->IsFullScreen() && Window->View()->width() == 640; }));
    EXPECT_EQ(transport->property("state").toString(), "NarrowState");
}

TEST_F(OverlayTest, BottomStripAndVolumeTexts) {
    OpenPaused();
    constexpr int Idle = 0, Playing = 1, Paused = 2, Buffering = 3, Seeking = 4, End = 5;
    struct StripCase {
        bool Compact, FullScreen, Loading;
        int State;
        bool Shown;
    } strips[] = {
        {false, false, false, Playing, false}, {true, false, false, Playing, true},  {false, true, false, Paused, true},
        {true, true, false, End, true},        {false, true, false, Idle, true},     {true, false, true, Playing, false},
        {false, true, true, Paused, false},    {true, false, false, Buffering, false}, {false, true, false, Seeking, false},
    };
    for (const auto& c : strips)
        EXPECT_EQ(Call("playerOverlay", "isBottomProgressShouldDisplay", {c.Compact, c.FullScreen, c.Loading, c.State}).toBool(), c.Shown)
            << c.Compact << c.FullScreen << c.Loading << c.State;

    // Volumes round to whole numbers, halves to the even one.
    struct VolumeCase {
        double Volume;
        const char* Text;
    } volumes[] = {{0, "0"}, {0.4, "0"}, {0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {3.5, "4"}, {49.6, "50"}, {99.5, "100"}, {100.5, "100"}, {-2.5, "-2"}};
    for (const auto& c : volumes)
        EXPECT_EQ(Call("playerOverlay", "getVolumeText", {c.Volume}).toString().toStdString(), c.Text) << c.Volume;
    // Speeds keep two decimals, ties to the even digit, with "PlaySpeed" before them on the button.
    EXPECT_EQ(Call("transportControls", "getSpeedText", {1.125}).toString(), ResourceToolkit::Text(StringNames::PlaySpeed) + ": 1.12x");
    EXPECT_EQ(Call("transportControls", "getSpeedText", {1.5}).toString(), ResourceToolkit::Text(StringNames::PlaySpeed) + ": 1.5x");
}

TEST_F(OverlayTest, ReloadIsOfferedForASingleSourceFailure) {
    rz::test::TempDir folder;
    auto broken = folder.Path() / "broken.mkv";
    rz::test::WriteFile(broken, "not a video");
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(broken)));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 15s));
    EXPECT_FALSE(h.ViewModel->IsSourceSelectable());
    auto* reload = Find<QQuickItem>("reloadButton");
    ASSERT_NE(reload, nullptr);
    ASSERT_TRUE(WaitFor([&] { return reload->isVisible(); }));
    EXPECT_EQ(reload->property("text").toString(), ResourceToolkit::Text(StringNames::Reload));
    // The window shows the error a moment after it arrives.
    WaitFor([] { return false; }, 500ms);
    Grab().save(ScreenshotPath("player-error.png"));
    // The link runs the view model's reload.
    QSignalSpy running(h.ViewModel->ReloadCurrentSourceCommand(), &kit::Command::isRunningChanged);
    QMetaObject::invokeMethod(reload, "clicked");
    EXPECT_TRUE(WaitFor([&] { return running.count() > 0; }, 1s));
}

// The previous and next buttons' tips name the item that way, and at an end of the playlist say
// that there is none; a click on next plays the next item, whose tips follow.
TEST_F(OverlayTest, ThePreviousAndNextTipsNameTheirItemOrSayThereIsNone) {
    const auto& f = PlayerFixtures::Get();
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(f.Long1, {f.Long1, f.Long2})));
    ASSERT_TRUE(WaitPlaying("player-first"));
    auto* engine = Window->View()->engine();
    // The tip a hovered button shows (the window's one shared tip).
    auto tipOver = [&](const char* name, const char* shot = nullptr) {
        // The pointer in the bar's band shows the controls.
        Hover({Window->View()->width() / 2, Window->View()->height() - 10});
        auto* button = Find<QQuickItem>(name);
        EXPECT_TRUE(WaitFor([&] { return button && button->isVisible() && button->width() > 0; }, 3s)) << name;
        if (!button) return QString();
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        Hover(centre);
        QObject* tip = nullptr;
        WaitFor([&] {
            tip = engine->property("_q_QQuickToolTip").value<QObject*>();
            return tip && tip->property("opened").toBool();
        }, 3s);
        const QString text = tip && tip->property("opened").toBool() ? tip->property("text").toString() : QString();
        if (shot) Grab().save(ScreenshotPath(shot));
        Hover({centre.x(), 20});
        return text;
    };
    Resize({640, 480});
    EXPECT_EQ(tipOver("prevButton", "player-previous-tip-at-start-640x480.png"), ResourceToolkit::Text(StringNames::NoPreviousVideo));
    EXPECT_EQ(tipOver("nextButton"), ResourceToolkit::Format(StringNames::NextVideoTemplate, {QStringLiteral("player-second")}));
    auto* next = Find<QQuickItem>("nextButton");
    QTest::mouseClick(Window->View(), Qt::LeftButton, {},
                      next->mapToScene(QPointF(next->width() / 2, next->height() / 2)).toPoint());
    ASSERT_TRUE(WaitPlaying("player-second"));
    EXPECT_EQ(tipOver("prevButton"), ResourceToolkit::Format(StringNames::PrevVideoTemplate, {QStringLiteral("player-first")}));
    EXPECT_EQ(tipOver("nextButton"), ResourceToolkit::Text(StringNames::NoNextVideo));
}

// A local "video" that is a playlist naming a pipe: the window reads the refusal whole at 640x480 at
// once (the pipe is never waited for), Escape and closing the window work as for any failed file.
TEST_F(OverlayTest, ARefusedPlaylistIsReadInTheWindowAndLeft) {
    rz::test::TempDir folder;
    const auto pipe = folder.Path() / "pipe.mkv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto list = folder.Path() / "list.mkv";
    rz::test::WriteFile(list, "#EXTM3U\n" + pipe.string() + "\n");
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(list)));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 10s));
    Resize({640, 480});
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvErrorPlaylistEntryRefused));
    auto* message = Find<QQuickItem>("errorMessage");
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(WaitFor([&] { return message->isVisible(); }));
    WaitFor([] { return false; }, 500ms);  // the window shows the error a moment after it arrives
    const QRectF shown = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
    EXPECT_TRUE(QRectF(0, 0, 640, 480).contains(shown)) << "the sentence leaves the window";
    EXPECT_FALSE(message->property("truncated").toBool());
    Grab().save(ScreenshotPath("player-playlist-refused-640x480.png"));
    QTest::keyClick(Window->View(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvErrorPlaylistEntryRefused));
    Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }, 5s));
}

TEST_F(OverlayTest, ContentIsHiddenWhileConnecting) {
    h.HoldNextResolver = true;
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
    ASSERT_TRUE(WaitFor([&] { return h.LastResolver && h.LastResolver->Pending && Window; }));
    ASSERT_TRUE(WaitFor([&] { return Window->View()->rootObject() != nullptr; }));
    ASSERT_TRUE(h.ViewModel->IsConnecting());
    auto* content = Find<QQuickItem>("contentGrid");
    ASSERT_NE(content, nullptr);
    h.ViewModel->SetIsControlsVisible(true);
    Pump();
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(Find<QQuickItem>("transportControls")->isVisible());
    EXPECT_FALSE(Find<QQuickItem>("overlayHeader")->isVisible());
    h.LastResolver->Release();
    ASSERT_TRUE(WaitPlaying("rich"));
    Hover({300, 20});
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(Find<QQuickItem>("overlayHeader")->isVisible());
}

TEST_F(OverlayTest, CursorTimerAndTouch) {
    OpenPaused();
    auto* overlay = Find<QQuickItem>("playerOverlay");
    // The pointer is outside the window: shown controls hide again, after the end of the media too.
    Leave();
    h.ViewModel->SetIsEnd(true);
    h.ViewModel->SetIsControlsVisible(false);
    h.ViewModel->SetIsControlsVisible(true);
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->IsControlsVisible(); }, 1500ms));
    h.ViewModel->SetIsEnd(false);

    // Touch movements leave the controls alone, and neither timer hides anything after them.
    static QPointingDevice* screen = QTest::createTouchDevice();
    h.ViewModel->SetIsControlsVisible(true);
    QTest::touchEvent(Window->View(), screen).press(0, {300, 300});
    QTest::touchEvent(Window->View(), screen).move(0, {300, 340});
    QTest::touchEvent(Window->View(), screen).release(0, {300, 340});
    Pump();
    EXPECT_TRUE(overlay->property("isTouch").toBool());
    EXPECT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_EQ(overlay->property("lastPointerPosition").toPointF(), QPointF(300, 340));
    h.ViewModel->SetIsControlsVisible(false);
    h.ViewModel->SetIsControlsVisible(true);
    WaitFor([] { return false; }, 2s);
    EXPECT_TRUE(h.ViewModel->IsControlsVisible());
    EXPECT_FALSE(overlay->property("cursorHidden").toBool());
    // The next mouse movement counts again.
    QMetaObject::invokeMethod(overlay, "onPointerMoved", Q_ARG(QVariant, 310.0), Q_ARG(QVariant, 300.0), Q_ARG(QVariant, false));
    EXPECT_FALSE(overlay->property("isTouch").toBool());
    EXPECT_FALSE(h.ViewModel->IsControlsVisible());
    ASSERT_TRUE(WaitFor([&] { return overlay->property("cursorHidden").toBool(); }, 2500ms));
}

TEST_F(OverlayTest, FirstVolumeChangeToHundredReadsTheVolumeAgain) {
    OpenPaused();
    auto* player = h.ViewModel->Player();
    h.ViewModel->SetMaxVolume(150);
    h.ViewModel->SetVolumeCommand()->execute(130.0);
    ASSERT_TRUE(WaitFor([&] { return std::abs(player->Volume() - 130) < 0.01; }));
    auto* full = Find("fullVolumeSlider");
    // The narrow states' slider, in its popup.
    ASSERT_NE(OpenPopup("slimVolumeButton", "volumePopup"), nullptr);
    auto* slim = Find("volumeSlider");
    ASSERT_TRUE(full && slim);
    ASSERT_TRUE(WaitFor([&] { return full->property("value").toDouble() == 130; }));
    // Sliders that can hold no more than 100 report 100 once: nothing is sent, and 400 ms later
    // they read the volume again.
    h.ViewModel->SetMaxVolume(100);
    EXPECT_EQ(full->property("value").toDouble(), 100);
    h.ViewModel->SetMaxVolume(150);
    EXPECT_EQ(full->property("value").toDouble(), 100);
    ASSERT_TRUE(WaitFor([&] { return full->property("value").toDouble() == 130; }, 1s));
    EXPECT_EQ(slim->property("value").toDouble(), 130);
    WaitFor([] { return false; }, 800ms);
    EXPECT_DOUBLE_EQ(player->Volume(), 130);
    // From then on 100 is a change like any other.
    h.ViewModel->SetMaxVolume(100);
    ASSERT_TRUE(WaitFor([&] { return std::abs(player->Volume() - 100) < 0.01; }, 3s));
}

// A share's server goes away while the window plays its file and stays away past the reconnect
// window: the overlay says that it waits, then that the connection was lost, and its reload plays on
// once the server is back.
TEST_F(OverlayTest, ALostShareIsSaidAndReloadedFromTheOverlay) {
    std::string unavailable;
    if (!smb2::test::SambaServer::CanRunSamba(unavailable)) RZ_PEER_UNAVAILABLE(unavailable);
    smb2::test::SambaConfig config;
    config.Shares.push_back({"Media", "media", {"read only = yes"}});
    smb2::test::SambaServer server(config);
    std::filesystem::copy_file(PlayerFixtures::RawClip(), server.Folder("media") / "raw.mkv");
    server.Start();
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 1);
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 1);
    SmbStreamProtocol::Shared()->SetReconnectWindow(std::chrono::seconds(2));
    struct RestoreWindow {
        ~RestoreWindow() { SmbStreamProtocol::Shared()->SetReconnectWindow(SmbStreamProtocol::DefaultReconnectWindow); }
    } restore;
    h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
        return std::make_shared<SmbMediaSourceResolver>(s, ResolverEnvironment::Current(), home.Path() / "no-mounts",
                                                        home.Path() / "no-gvfs");
    };
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    auto snapshot = h.Snapshot("raw.mkv");
    snapshot->Type = ConnectorType::Smb;
    snapshot->Path = "Media\\raw.mkv";
    snapshot->Config.DetailJson = R"({"IP":"127.0.0.1:)" + std::to_string(server.Port()) + R"(","UserName":")" +
                                  server.Config().User + R"(","Password":")" + server.Config().Password + R"("})";
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
    ASSERT_TRUE(WaitFor([&] {
        auto* p = h.ViewModel->Player();
        return p && p->IsPlaying() && p->Position() >= 1.0 && !h.ViewModel->IsConnecting();
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();

    server.Stop();
    h.ViewModel->SeekCommand()->execute(8.0);
    auto* waiting = Find<QQuickItem>("streamWaitingMessage");
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(WaitFor([&] { return waiting->isVisible(); }, 10s));
    EXPECT_EQ(waiting->property("text").toString(), ResourceToolkit::Text(StringNames::MpvStreamWaiting));
    Grab().save(ScreenshotPath("player-stream-waiting.png"));

    auto* error = Find<QQuickItem>("errorMessage");
    auto* reload = Find<QQuickItem>("reloadButton");
    ASSERT_TRUE(error && reload);
    ASSERT_TRUE(WaitFor([&] { return error->isVisible() && reload->isVisible(); }, 20s));
    EXPECT_EQ(error->property("text").toString(), ResourceToolkit::Text(StringNames::MpvStreamConnectionLost));
    EXPECT_FALSE(waiting->isVisible());
    Grab().save(ScreenshotPath("player-stream-lost.png"));
    Window->View()->resize(640, 480);
    Grab().save(ScreenshotPath("player-stream-lost-640x480.png"));

    server.Start();
    QMetaObject::invokeMethod(reload, "clicked");
    ASSERT_TRUE(WaitFor([&] {
        auto* p = h.ViewModel->Player();
        return p->IsPlaying() && p->StreamStatus() == mpv::MpvStreamStatus::Reading && !error->isVisible();
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_LT(h.ViewModel->Player()->Position(), 8.0);  // where it played, not the seek it could not serve
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 360);
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
}

// A WebDAV server stops sending mid-file: the overlay says within a moment that playback waits,
// past the window that the connection to the server was lost (with the source's name), and its
// reload plays on once the server sends again.
TEST_F(OverlayTest, AStalledServerIsSaidToWaitThenLostAndReloadedFromTheOverlay) {
    WebDavStream dav;
    h.Services.PlayerTiming.WaitWindow = std::chrono::seconds(3);
    ASSERT_NO_FATAL_FAILURE(PlayOverWebDav(dav));

    dav.File.Stall();
    auto* waiting = Find<QQuickItem>("streamWaitingMessage");
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(WaitFor([&] { return waiting->isVisible(); }, 10s));
    EXPECT_EQ(waiting->property("text").toString(), ResourceToolkit::Text(StringNames::MpvPlaybackWaiting));
    Grab().save(ScreenshotPath("player-playback-waiting.png"));
    // The hidden bar's indicator stands still (running hidden, it would make the window draw every
    // frame); it turns once the bar shows.
    auto* barLoading = Find<QQuickItem>("barLoadingIndicator");
    ASSERT_NE(barLoading, nullptr);
    ASSERT_FALSE(h.ViewModel->IsControlsVisible());
    EXPECT_FALSE(barLoading->property("running").toBool());
    h.ViewModel->SetIsControlsVisible(true);
    EXPECT_TRUE(WaitFor([&] { return barLoading->property("running").toBool() && barLoading->isVisible(); }));

    auto* error = Find<QQuickItem>("errorMessage");
    auto* reload = Find<QQuickItem>("reloadButton");
    ASSERT_TRUE(error && reload);
    ASSERT_TRUE(WaitFor([&] { return error->isVisible() && reload->isVisible(); }, 20s));
    EXPECT_EQ(error->property("text").toString(),
              ResourceToolkit::Format(StringNames::MpvStreamServerLostTemplate, {QStringLiteral("Attic")}));
    EXPECT_FALSE(waiting->isVisible());
    Window->View()->resize(640, 480);
    Grab().save(ScreenshotPath("player-server-lost-640x480.png"));

    const double kept = h.ViewModel->Player()->HistoryPosition();
    dav.File.ComeBack();
    QMetaObject::invokeMethod(reload, "clicked");
    ASSERT_TRUE(WaitFor([&] {
        auto* p = h.ViewModel->Player();
        return p->IsPlaying() && p->StreamStatus() == mpv::MpvStreamStatus::Reading && !error->isVisible() &&
               p->Position() > kept;
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_LT(h.ViewModel->Player()->Position(), kept + 3);
}

// While playback waits for a stalled WebDAV server, the bar's play button offers to pause, and a
// click pauses: the player shows Paused, the overlay says nothing of waiting, and the button offers
// to play, which goes back to waiting.
TEST_F(OverlayTest, ThePlayButtonPausesPlaybackThatWaits) {
    WebDavStream dav;
    ASSERT_NO_FATAL_FAILURE(PlayOverWebDav(dav));
    auto* player = h.ViewModel->Player();

    dav.File.Stall();
    auto* waiting = Find<QQuickItem>("streamWaitingMessage");
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(WaitFor([&] { return waiting->isVisible() && player->PlaybackState() != mpv::MpvPlayerState::Playing; }, 10s));
    h.ViewModel->SetIsControlsVisible(true);
    auto* button = Find<QQuickItem>("playPauseButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitFor([&] { return button->isVisible(); }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->property("iconName").toString(), "pause");
    Grab().save(ScreenshotPath("player-waiting-pause-offered.png"));

    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(WaitFor([&] { return player->PlaybackState() == mpv::MpvPlayerState::Paused; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return !waiting->isVisible(); }));
    EXPECT_EQ(button->property("iconName").toString(), "play");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    Grab().save(ScreenshotPath("player-waiting-paused.png"));

    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(WaitFor([&] { return player->WantsToPlay() && waiting->isVisible(); }, 10s));
    EXPECT_EQ(button->property("iconName").toString(), "pause");
}

}  // namespace
}  // namespace rz::app::test

// Runs the window tests on a private Xvfb display, on the road the program takes there: Qt Quick's
// software renderer (Xvfb offers no direct rendering), or OpenGL when QSG_RHI_BACKEND asks for it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    rz::test::PrivateXvfb xvfb(120, 219, "1920x1200x24");
    if (xvfb.Display().empty()) {
        fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return 1;
    }
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The source kinds, as the program registers them before its first request.
    rz::app::RegisteredSourceKinds();
    int result;
    {
        QGuiApplication app(argc, argv);
        const bool software = rz::app::ChooseSceneGraph();
        if (!software) rz::mpv::MpvVideoItem::UseOpenGL();
        rz::kit::UseKitStyle(software);
        // The application's QML types (the texts among them), registered once as the shell does.
        {
            rz::kit::QmlEngine engine;
            rz::app::InitializeAppModule(engine);
        }
        result = RUN_ALL_TESTS();
    }
    return result;
}
