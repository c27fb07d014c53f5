// The pictures of the cards and pages not covered by their own pages' tests, each a road from a
// server or a file to the screen: a suggestion's logo, a person's card (its picture and the blurred
// foot under its name), an actor's page and a local file's thumbnail. Each goes through the kit's
// bounded decoder (an ImageEx): a bomb of each kind, served from a fake server on 127.0.0.1 (the
// thumbnail: a file), is shown at the size drawn or refused, and ordinary art shows.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "app/shell/App.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

struct Road {
    const char* name;
    const char* qml;      // %1: the picture's address
    const char* picture;  // the picture item's object name
    bool local;           // a file rather than a server's address
};

const Road kRoads[] = {
    {"a suggestion's logo",
     "RecommendCard { width: 640; height: 360; item: QtObject { property url cover: ''; property url titleImage: '%1'\n"
     "  property string name: 'Name'; property string year: ''; property string scoreText: ''\n"
     "  property string overview: ''; property bool isFavorited: false; property bool isPlayed: false } }",
     "titleImage", false},
    {"a person's card",
     "PeopleCard { width: 160; height: 260; item: QtObject { property url avatar: '%1'; property string name: 'Ann'\n"
     "  property string role: 'Lead'; property bool useImmersiveCover: false; property bool isFavorited: false } }",
     "avatar", false},
    {"an actor's page",
     "MediaActorPage { width: 1000; height: 700; viewModel: QtObject { property url avatar: '%1'\n"
     "  property string name: 'Ann'; property string subtitle: ''; property string description: ''\n"
     "  property bool isLoading: false; property bool isFavorited: false; property bool isFavoriting: false\n"
     "  property bool isMoviesEmpty: true; property bool isSeriesEmpty: true; property var movies: null\n"
     "  property var series: null } }",
     "avatar", false},
    {"a local file's thumbnail",
     "LocalStorageGridItem { width: 240; height: 200; item: QtObject { property bool isFolder: false\n"
     "  property string cover: '%1'; property bool isCoverFailed: false; property real duration: 0\n"
     "  property string name: 'clip.mkv'; property double progress: 0; function onImageFailed() {} } }",
     "cover", true},
};

struct Bomb {
    const char* name;
    std::string bytes;
    bool shows;
};

class PictureRoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeAppModule(engine);
        bombs = {
            {"strip.png", rz::test::StripPngBytes({1, 60000}), true},
            {"mono.png", rz::test::MonoPngBytes({5000, 5000}), true},
            {"big.jpg", rz::test::FlatJpegBytes({5790, 5790}), true},
            {"circles.svg", rz::test::SvgBombBytes(20000), false},
            {"header.png", rz::test::PngHeaderBytes({30000, 30000}), false},
            {"art.png", rz::test::ArtBytes({3000, 3000}, "png"), true},
            {"art.jpg", rz::test::ArtBytes({6000, 6000}, "jpeg"), true},
        };
        for (const auto& bomb : bombs) {
            files[bomb.name] = bomb.bytes;
            rz::test::WriteFile(home.Path() / bomb.name, bomb.bytes);
        }
        server.Get(R"(/p/([^?]+))", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = files.find(req.matches[1].str());
            if (it == files.end()) res.status = 404;
            else res.set_content(it->second, "application/octet-stream");
        });
        port = rz::test::StartLoopback(server, thread, "picture");
    }
    void TearDown() override {
        server.stop();
        if (thread.joinable()) thread.join();
    }

    ShellFixture f;
    rz::test::TempHome home;
    kit::QmlEngine engine;
    std::vector<Bomb> bombs;
    std::map<std::string, std::string> files;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(PictureRoadsTest, EachRoadsPictureIsBoundedOrRefused) {
    int round = 0;
    for (const auto& road : kRoads) {
        for (const auto& bomb : bombs) {
            SCOPED_TRACE(std::string(road.name) + ", " + bomb.name);
            ++round;
            const QString url =
                road.local ? QUrl::fromLocalFile(QString::fromStdString((home.Path() / bomb.name).string())).toString()
                           : QStringLiteral("http://127.0.0.1:%1/p/%2?r=%3").arg(port).arg(bomb.name).arg(round);
            QQmlComponent component(&engine);
            component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                                             "import RarezoRurozo.Library\nimport RarezoRurozo.Files\n"
                                             "Window { width: 1000; height: 700; visible: true\n%1 }")
                                  .arg(QString::fromLatin1(road.qml).arg(url))
                                  .toUtf8(),
                              QUrl(QStringLiteral("qrc:/test/Road.qml")));
            std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
            ASSERT_TRUE(window) << component.errorString().toStdString();
            QQuickItem* picture = nullptr;
            std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
                if (item->objectName() == QLatin1String(road.picture) && qobject_cast<kit::ImageEx*>(item)) return item;
                for (auto* child : item->childItems())
                    if (auto* found = find(child)) return found;
                return nullptr;
            };
            ASSERT_TRUE(QTest::qWaitFor([&] {
                picture = find(window->contentItem());
                if (!picture) return false;
                const int status = picture->property("status").toInt();
                return status == kit::ImageEx::Ready || status == kit::ImageEx::Error;
            }, 30000)) << "no bounded picture " << road.picture << " settled";
            EXPECT_EQ(picture->property("status").toInt(), bomb.shows ? kit::ImageEx::Ready : kit::ImageEx::Error);
            if (bomb.shows) {
                // Decoded at the pixels it is drawn at (once the layout gives it room), not the stored picture's.
                EXPECT_TRUE(QTest::qWaitFor([&] { return picture->width() > 0 && picture->height() > 0; }));
                const QSize size = picture->property("imageSize").toSize();
                const qreal dpr = window->effectiveDevicePixelRatio();
                EXPECT_LE(size.width(), std::ceil(picture->width() * dpr));
                EXPECT_LE(size.height(), std::ceil(picture->height() * dpr));
            }
            // With RZ_SCREENSHOT_DIR set, each road with ordinary art is saved there.
            const auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
            if (!dir.isEmpty() && bomb.name == std::string("art.png"))
                window->grabWindow().save(dir + QStringLiteral("/picture-road-%1.png").arg(round));
        }
    }
}

}  // namespace
}  // namespace rz::app::test
