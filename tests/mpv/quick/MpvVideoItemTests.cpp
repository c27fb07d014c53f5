/*
 * Plays a four-colour pattern through MpvVideoItem in a window on a private X server and checks
 * the pixels, once with the OpenGL scene graph and once with the software one. Both tests run the
 * same function, which sets the display and the graphics API before it makes the application, the
 * player and the window. The file is loaded on a second thread while the main thread handles Qt
 * events, since the load waits for a render context that appears only when the window draws. The
 * checks then go from the first frame to the screen, a repaint, a resize and the disposal, each
 * building on the state the one before has left.
 */
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "MpvFixtures.h"
#include "mpv/quick/MpvVideoItem.h"
#include "support/PrivateXvfb.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::MpvFixtures;

// Each channel may be off by at most 39, which leaves room for colour conversion and scaling. For
// red, (220,30,10) passes with differences of 35, 30 and 10, while a red channel of 215 is off by
// 40 and fails.
bool Near(QRgb pixel, int r, int g, int b) {
    return std::abs(qRed(pixel) - r) < 40 && std::abs(qGreen(pixel) - g) < 40 && std::abs(qBlue(pixel) - b) < 40;
}

std::string Describe(QRgb pixel) {
    return fmt::format("({},{},{})", qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The four quadrants of the pattern: red, green / blue, white.
bool ShowsPattern(const QImage& image, QPoint origin, QSize size, std::string* seen = nullptr) {
    // Without an image there are no pixels to read. The text in seen then stays as it was.
    if (image.isNull()) return false;
    // Samples the middle of each quadrant, away from the blurred borders between colours: in a
    // 640x360 image at (0, 0), the fractions 0.75 and 0.25 give the pixel (480, 90). The area must
    // lie inside the image.
    auto at = [&](double fx, double fy) {
        return image.pixel(origin.x() + static_cast<int>(size.width() * fx),
                           origin.y() + static_cast<int>(size.height() * fy));
    };
    QRgb tl = at(0.25, 0.25), tr = at(0.75, 0.25), bl = at(0.25, 0.75), br = at(0.75, 0.75);
    if (seen) *seen = Describe(tl) + " " + Describe(tr) + " " + Describe(bl) + " " + Describe(br);
    return Near(tl, 255, 0, 0) && Near(tr, 0, 255, 0) && Near(bl, 0, 0, 255) && Near(br, 255, 255, 255);
}

// The video, an item above it, a resize and the disposal, in a window of the given scene graph: once a
// process (the scene graph's backend is chosen with the first window).
void DrawsVideoUnderXvfb(QSGRendererInterface::GraphicsApi api) {
    const auto& fixtures = MpvFixtures::Get();
    // The screen has room for the window at (40, 40) even after it grows to 800x450, when it ends
    // at (840, 490).
    rz::test::PrivateXvfb xvfb(90, 199, "1024x768x24");
    ASSERT_FALSE(xvfb.Display().empty()) << xvfb.Error();
    // The application reads both variables when it is constructed, so they must be set before
    // that.
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.Display()));
    qputenv("QT_QPA_PLATFORM", "xcb");

    if (api == QSGRendererInterface::OpenGL) MpvVideoItem::UseOpenGL();
    else QQuickWindow::setGraphicsApi(api);
    MpvVideoItem::RegisterQmlType();
    // QGuiApplication keeps references to argc and argv, so they are declared outside the block
    // and outlive it.
    int argc = 1;
    char name[] = "rz_mpv_quick_tests";
    char* argv[] = {name, nullptr};
    {
        QGuiApplication app(argc, argv);
        // The test does not enter the application's event loop, so the waits below call this to
        // let the window handle its events, for up to 10 ms at a time.
        auto pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };

        MpvInitializeOptions options;
        options.Config = false;
        // Playback then needs no sound device.
        options.AudioOutput = "null";
        // The sink holds a reference to this stream, which is therefore declared before the client
        // that logs through it and destroyed after it.
        std::ostringstream logText;
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logText);
        auto logger = std::make_shared<spdlog::logger>("mpv-test", sink);
        auto log = [&] {
            sink->flush();
            return logText.str();
        };
        auto client = MpvClient::CreateAsync(options, logger);
        ASSERT_TRUE(client->SetVideoOutputAsync(VideoOutputType::Libmpv).IsSuccess());
        // Holds the last frame when the file ends, so the later checks still have a picture to
        // look at.
        ASSERT_TRUE(client->UseKeepOpenAsync(true).IsSuccess());
        // Atomic because the notification may come on another thread than the one that waits for
        // it.
        std::atomic<bool> restarted{false};
        client->DataNotify.Subscribe([&](const MpvClientNotifyEventArgs& args) {
            if (args.Type == MpvClientNotifyType::PlaybackRestart) restarted = true;
        });

        auto qml = fixtures.Folder / "VideoScene.qml";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the view reads it. The first badge has its centre at (32, 32) and the second at
        // (608, 32), both clear of the points where the pattern is sampled, such as (160, 90) and
        // (480, 90).
        std::ofstream(qml) << "import QtQuick\nimport RarezoRurozo.Mpv\n"
                              "Rectangle {\n  width: 640; height: 360; color: \"black\"\n"
                              "  MpvVideoItem { objectName: \"video\"; anchors.fill: parent }\n"
                              "  Rectangle { objectName: \"badge\"; x: 8; y: 8; width: 48; height: 48; color: \"yellow\" }\n"
                              "  Rectangle { x: 584; y: 8; width: 48; height: 48; color: \"yellow\" }\n"
                              "  Text { text: \"MpvVideoItem under Xvfb\"; color: \"yellow\"; font.pixelSize: 18\n"
                              "         anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter }\n"
                              "}\n";
        auto view = std::make_unique<QQuickView>();
        view->setSource(QUrl::fromLocalFile(QString::fromStdString(qml.string())));
        ASSERT_EQ(view->status(), QQuickView::Ready);
        auto* item = view->rootObject()->findChild<MpvVideoItem*>("video");
        ASSERT_NE(item, nullptr);
        item->SetClient(client);
        // Handed over before the window's first frame: the load waits for the render context.
        std::thread load([&] {
            // An exception that left the thread's function would end the process. A load that
            // fails shows up below as a playback restart that does not come.
            try {
                client->PlayAsync(fixtures.Pattern.string());
            } catch (const MpvException&) {
            }
        });
        view->setPosition(40, 40);
        view->show();

        const bool made = test::WaitFor([&] { return item->HasRenderContext(); }, 5s, pump);
        if (!made) client->DisposeAsync();  // ends the load's wait
        // Joined before the assertion, because a failed ASSERT returns from the function, and
        // destroying a thread that is still joinable ends the process.
        load.join();
        ASSERT_TRUE(made) << "no render context";
        ASSERT_EQ(view->rendererInterface()->graphicsApi(), api) << "each backend needs a process of its own";
        ASSERT_TRUE(test::WaitFor([&] { return restarted.load(); }, 5s, pump));

        QImage frame;
        std::string seen;
        // Playback may have restarted before a frame has reached the window, so the window is
        // grabbed again until the pattern shows or the time is up.
        bool shown = test::WaitFor(
            [&] {
                frame = view->grabWindow();
                return ShowsPattern(frame, {0, 0}, frame.size(), &seen);
            },
            5s, pump);
        EXPECT_TRUE(shown) << "quadrant colours seen: " << seen;
        // An opaque item above the video stays over it.
        EXPECT_TRUE(Near(frame.pixel(32, 32), 255, 255, 0)) << Describe(frame.pixel(32, 32));

        // The X server's own picture of the screen shows the same pattern inside the window.
        QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Turns positions in the window into positions on the screen: with the origin at (40, 40),
        // the centre of the badge is the screen's pixel (72, 72).
        QPoint origin = view->mapToGlobal(QPoint(0, 0));
        EXPECT_TRUE(ShowsPattern(screen, origin, view->size(), &seen)) << "on screen: " << seen;
        QRgb badge = screen.pixel(origin + QPoint(32, 32));
        EXPECT_TRUE(Near(badge, 255, 255, 0)) << "on screen: " << Describe(badge);
        if (const char* path = std::getenv("RZ_MPV_SCREENSHOT")) screen.save(QString::fromUtf8(path));

        // A repaint of one item over the standing video leaves the others over it as they were.
        view->rootObject()->findChild<QQuickItem*>("badge")->setProperty("color", QColor(Qt::cyan));
        // Reads the screen and does not grab the window, since a grab draws the scene anew and
        // would not show what the repaint left standing.
        EXPECT_TRUE(test::WaitFor(
            [&] {
                screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return Near(screen.pixel(origin + QPoint(32, 32)), 0, 255, 255);
            },
            5s, pump))
            << "on screen: " << Describe(screen.pixel(origin + QPoint(32, 32)));
        // Gives pending events one more turn and takes a new picture, so the checks below see the
        // state after the badge has changed.
        pump();
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QRgb other = screen.pixel(origin + QPoint(608, 32));
        EXPECT_TRUE(Near(other, 255, 255, 0)) << "on screen: " << Describe(other);
        EXPECT_TRUE(ShowsPattern(screen, origin, view->size(), &seen)) << "on screen after the repaint: " << seen;

        // A resized window gets the video at its new size.
        view->resize(800, 450);
        EXPECT_TRUE(test::WaitFor(
            [&] {
                frame = view->grabWindow();
                // The size has to be checked too: the pattern is sampled relative to the frame, so
                // a frame of the old 640x360 would pass by itself.
                return frame.size() == QSize(800, 450) && ShowsPattern(frame, {0, 0}, frame.size(), &seen);
            },
            5s, pump))
            << "after the resize: " << seen;

        // Disposal while the item draws: the render context is freed where the window draws, then the
        // handle is destroyed.
        client->DisposeAsync();
        // A call after the disposal gives a failed result.
        EXPECT_TRUE(client->GetVolumeAsync().IsFailed());
        // The events must go on here, as the render context is freed by the window's drawing.
        ASSERT_TRUE(test::WaitFor([&] { return log().find("Handle destroyed.") != std::string::npos; }, 5s, pump));
        auto freed = log().find("Render context freed.");
        ASSERT_NE(freed, std::string::npos);
        // libmpv requires the render context to be freed before its handle is destroyed. The
        // search that follows starts one character further on, so it finds only a second release.
        EXPECT_LT(freed, log().find("Handle destroyed."));
        EXPECT_EQ(log().find("Render context freed.", freed + 1), std::string::npos);
        // The window has to go while the application still exists.
        view.reset();
        client.reset();
        pump();
    }
}

TEST(MpvVideoItemTest, DrawsVideoThroughOpenGL) { DrawsVideoUnderXvfb(QSGRendererInterface::OpenGL); }

// libmpv converts and scales the frames on the CPU for the window's painter.
TEST(MpvVideoItemTest, DrawsVideoThroughTheSoftwareRenderer) { DrawsVideoUnderXvfb(QSGRendererInterface::Software); }

}  // namespace
}  // namespace rz::mpv
