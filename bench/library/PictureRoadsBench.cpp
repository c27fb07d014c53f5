// The memory the program's picture roads hold with picture bombs from a server, beside ordinary
// art: for each road and picture, in a process of its own, the peak resident set (VmHWM) above the
// process's before the window opens, until every picture of the window has shown or been refused.
// Every card asks for the picture at an address of its own, as a server's are.
//   - covers: 40 movie cards (the library's grid, the home's rows),
//   - title pictures: 6 suggestions' title pictures (fitted, as the detail page's),
//   - people: 24 people's cards.
//
// On a display (a private Xvfb without one), on both drawing roads (BenchRoads.h) unless
// QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one.
//
//   rz_picture_roads_bench                 every road with every picture
//   rz_picture_roads_bench ROAD PICTURE    one (what each child process runs)
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchDisplay.h"
#include "BenchRoads.h"
#include "HomeFixture.h"
#include "app/common/GraphicsProbe.h"
#include "app/library/LibraryModule.h"
#include "platform/ProcessMemory.h"
#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/PrivateHome.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/KitModule.h"

namespace {

namespace test = rz::test;

struct Picture {
    const char* name;
    std::function<std::string()> make;
};

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures{
        {"art-jpeg-1000x1500", [] { return test::ArtBytes({1000, 1500}, "jpeg"); }},
        {"jpeg-header-60000x60000", [] { return test::JpegHeaderBytes({60000, 60000}); }},
        {"jpeg-progressive-header-60000x60000", [] { return test::JpegHeaderBytes({60000, 60000}, true); }},
        {"png-header-20000x20000", [] { return test::PngHeaderBytes({20000, 20000}); }},
        {"png-1bit-5000x5000", [] { return test::MonoPngBytes({5000, 5000}); }},
        {"png-16bit-4000x4000", [] { return test::Art16Bytes({4000, 4000}); }},
        {"gif-screen-30000x30000", [] { return test::GifBytes({30000, 30000}); }},
        {"svg-20000-circles", [] { return test::SvgBombBytes(20000); }},
    };
    return pictures;
}

struct Road {
    const char* name;
    int count;
    const char* qml;  // %1: the picture's address
};

const std::vector<Road>& Roads() {
    static const std::vector<Road> roads{
        {"covers", 40,
         "ProductCard { width: 160; height: 300; item: QtObject {\n"
         "  property string name: 'Movie'; property string year: '2020'\n"
         "  property string cover: '%1'; property string symbol: ''; property bool useImmersiveCover: false\n"
         "  property bool isFavorited: false; property bool isPlayed: false; property bool isEmpty: false\n"
         "  property bool isFolder: false; property string scoreText: '' } }"},
        {"title-pictures", 6,
         "RecommendCard { width: 640; height: 360; item: QtObject { property url cover: ''; property url titleImage: '%1'\n"
         "  property string name: 'Name'; property string year: ''; property string scoreText: ''\n"
         "  property string overview: ''; property bool isFavorited: false; property bool isPlayed: false } }"},
        {"people", 24,
         "PeopleCard { width: 160; height: 260; item: QtObject { property url avatar: '%1'; property string name: 'Ann'\n"
         "  property string role: 'Lead'; property bool useImmersiveCover: false; property bool isFavorited: false } }"},
    };
    return roads;
}

double MiB(std::int64_t bytes) { return double(bytes) / (1 << 20); }

void Collect(QQuickItem* item, std::vector<rz::kit::ImageEx*>& out) {
    // The pictures asked for (a card's others have no address here).
    if (auto* image = qobject_cast<rz::kit::ImageEx*>(item); image && !image->Source().isEmpty()) out.push_back(image);
    for (auto* child : item->childItems()) Collect(child, out);
}

int RunOne(const Road& road, const Picture& picture) {
    const std::string bytes = picture.make();
    httplib::Server server;
    std::thread thread;
    std::atomic<int> served{0};
    server.Get(R"(/p/\d+)", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content(bytes, "application/octet-stream");
    });
    const int port = test::StartLoopback(server, thread, "picture");
    auto strings = rz::app::test::UseStringTables();
    QQmlEngine engine;
    rz::app::InitializeLibraryModule(engine);
    QString cards;
    for (int i = 0; i < road.count; ++i)
        cards += QString::fromLatin1(road.qml).arg(QStringLiteral("http://127.0.0.1:%1/p/%2").arg(port).arg(i)) + "\n";
    QQmlComponent component(&engine);
    component.setData(("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\nimport RarezoRurozo.Library\n"
                       "Window { width: 1400; height: 1000; visible: true\n"
                       "  Flow { anchors.fill: parent\n" + cards + "  } }")
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/roads.qml")));
    test::ResetPeakMemory();
    const auto before = test::ProcessMemory("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    int shown = 0, refused = 0;
    for (auto end = start + std::chrono::seconds(240); std::chrono::steady_clock::now() < end;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::vector<rz::kit::ImageEx*> images;
        Collect(window->contentItem(), images);
        shown = refused = 0;
        for (auto* image : images) {
            if (image->GetStatus() == rz::kit::ImageEx::Ready) ++shown;
            if (image->GetStatus() == rz::kit::ImageEx::Error) ++refused;
        }
        if (!images.empty() && shown + refused == int(images.size()) && shown + refused >= road.count) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto peak = test::ProcessMemory("VmHWM") - before;
    std::printf("%-15s %-36s %8.1f KB  peak %7.1f MiB  %6.2f s  %2d shown %2d refused  %3d requests  drawn %s\n",
                road.name, picture.name, bytes.size() / 1024.0, MiB(peak), seconds, shown, refused, served.load(),
                rz::bench::WindowRoad(*window).Name.c_str());
    std::fflush(stdout);
    window.reset();
    server.stop();
    thread.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's: before the first thread, a thread's freed memory does not stay in arenas of its own.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    // The picture cache and Qt's caches go to a home of the run's own (the children keep it).
    std::optional<rz::test::PrivateHome> home;
    if (!rz::test::PrivateHome::Inherited()) home.emplace();
    const bool child = argc > 2;
    if (int both = 0; !child && rz::bench::RunOnBothRoads(argv, both)) return both;
    // The program's drawing roads are those of an X display; the children draw on their parent's.
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (!rz::bench::EnsureDisplay(xvfb)) return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    // The program's renderer on this display.
    rz::app::ChooseSceneGraph();
    if (child) {
        for (const auto& road : Roads())
            for (const auto& picture : Pictures())
                if (road.name == std::string(argv[1]) && picture.name == std::string(argv[2])) return RunOne(road, picture);
        std::fprintf(stderr, "no road %s with picture %s\n", argv[1], argv[2]);
        return 2;
    }
    std::printf("Peak resident set above the process's own while a window of cards shows its pictures, each from "
                "an address of its own (each road and picture in a process of its own)\n");
    std::fflush(stdout);
    int failed = 0;
    for (const auto& road : Roads())
        for (const auto& picture : Pictures()) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(road.name), QString::fromLatin1(picture.name)});
            if (!child.waitForFinished(300000) || child.exitCode() != 0) {
                std::fprintf(stderr, "%s %s failed\n", road.name, picture.name);
                ++failed;
            }
        }
    return failed ? 1 : 0;
}
