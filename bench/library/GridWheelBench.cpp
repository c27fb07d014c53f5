// Wheel-scrolls the movies grid of a fake Emby server holding 5,000 movies, each with its poster, in
// a window of 1280 x 800, and beside it (the peer, in the same run and window size) a bare grid of
// the same cells holding a rectangle and a line of text each. For each: the frames drawn per second
// while the wheel turns and the longest pause between two frames, with the pauses over 50 ms
// counted. The wheel turns one notch every 16 ms (the grid keeps moving between notches). The two
// grids move by the wheel at speeds of their own, so the peer's wheel turns until it has scrolled as
// far as ours did (or for three times as long): both print the rows scrolled and the process's CPU
// time per hundred rows. Then, each grid left alone once it has stopped (ours once the covers in
// view came): the frames drawn and the CPU time (an idle grid draws nothing).
//
//   rz_library_wheel_bench [seconds]   (needs a display, e.g. xvfb-run; the program's OpenGL, or
//                                       QT_QUICK_BACKEND=software)
#include <QGuiApplication>
#include <QQmlComponent>
#include <QTimer>
#include <QWheelEvent>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "MovieGridFixture.h"
#include "ui-kit/KitModule.h"

using namespace rz::app::test;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    int Frames = 0;
    double Seconds = 0, LongestMs = 0, LongestTickMs = 0;
    int PausesOver50 = 0;
    double Scrolled = 0, CpuMs = 0;
};

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Turns the wheel over the grid for the time, or until it has scrolled `distance` (when over 0), and
// records the frames the window swaps meanwhile.
Result Wheel(QQuickWindow& window, QQuickItem& grid, double seconds, double distance = 0) {
    std::mutex mutex;
    std::vector<Clock::time_point> swaps;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        std::lock_guard lock(mutex);
        swaps.push_back(Clock::now());
    }, Qt::DirectConnection);
    const QPointF at = grid.mapToScene(QPointF(grid.width() / 2, grid.height() / 2));
    const double startY = grid.property("contentY").toReal();
    Result result;
    QTimer notch;
    notch.setTimerType(Qt::PreciseTimer);
    notch.setInterval(16);
    auto lastTick = Clock::now();
    QObject::connect(&notch, &QTimer::timeout, &window, [&] {
        auto now = Clock::now();
        result.LongestTickMs = std::max(result.LongestTickMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The grid takes its speed from the events' times.
        event.setTimestamp(ulong(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()));
        QCoreApplication::sendEvent(&window, &event);
    });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    if (distance > 0)
        QObject::connect(&grid, SIGNAL(contentYChanged()), &loop, SLOT(quit()));
    QObject::connect(&grid, &QObject::destroyed, &loop, &QEventLoop::quit);
    const double cpuBefore = CpuMs();
    const auto start = Clock::now();
    lastTick = start;
    notch.start();
    loop.exec();
    // A run to a distance goes on until the grid has come that far or the time is over.
    while (distance > 0 && grid.property("contentY").toReal() - startY < distance &&
           Clock::now() - start < std::chrono::duration<double>(seconds))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 16);
    notch.stop();
    const auto end = Clock::now();
    result.CpuMs = CpuMs() - cpuBefore;
    QObject::disconnect(connection);
    std::lock_guard lock(mutex);
    result.Seconds = std::chrono::duration<double>(end - start).count();
    auto previous = start;
    for (auto t : swaps) {
        if (t > end) break;
        ++result.Frames;
        double gap = std::chrono::duration<double, std::milli>(t - previous).count();
        result.LongestMs = std::max(result.LongestMs, gap);
        if (gap > 50) ++result.PausesOver50;
        previous = t;
    }
    result.Scrolled = grid.property("contentY").toReal() - startY;
    return result;
}

// The grid left alone once it has stopped: the frames the window swaps and the CPU time over `seconds`.
struct Rest {
    int Frames = 0;
    double Seconds = 0, CpuMs = 0;
};

Rest AtRest(QQuickWindow& window, QQuickItem& grid, double seconds) {
    WaitUntil([&] { return !grid.property("moving").toBool(); });
    int frames = 0;
    auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::QueuedConnection);
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpuBefore = CpuMs();
    const auto start = Clock::now();
    loop.exec();
    Rest rest;
    rest.CpuMs = CpuMs() - cpuBefore;
    rest.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    QObject::disconnect(connection);
    rest.Frames = frames;
    return rest;
}

void PrintRest(const char* name, const Rest& r) {
    std::printf("%-10s at rest: %d frames in %.1f s, CPU %.0f ms (%.0f ms per 10 s)\n", name, r.Frames, r.Seconds,
                r.CpuMs, r.CpuMs * 10 / r.Seconds);
    std::fflush(stdout);
}

void Print(const char* name, const Result& r, double cellHeight) {
    const double rows = r.Scrolled / cellHeight;
    std::printf("%-10s %7.1f frames/s  longest pause %7.1f ms  pauses > 50 ms %4d  longest GUI tick %7.1f ms  rows %6.0f"
                " in %.1f s  CPU %6.0f ms (%.0f ms per 100 rows)\n",
                name, r.Frames / r.Seconds, r.LongestMs, r.PausesOver50, r.LongestTickMs, rows, r.Seconds, r.CpuMs,
                rows > 0 ? r.CpuMs * 100 / rows : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    rz::kit::UseKitStyle();  // the program's style

    MovieGrid fixture(5000);
    if (!fixture.Show()) return 1;
    auto* grid = fixture.Grid();
    const double cellHeight = grid->property("cellHeight").toReal();
    const double cellWidth = grid->property("cellWidth").toReal();
    auto api = fixture.Window()->rendererInterface()->graphicsApi();
    std::printf("5000 movies, cells of %.0f x %.0f, window 1280 x 800, %s renderer, %.0f s of wheel each\n", cellWidth,
                cellHeight, api == QSGRendererInterface::Software ? "software" : api == QSGRendererInterface::OpenGL ? "OpenGL" : "other",
                seconds);
    auto movies = Wheel(*fixture.Window(), *grid, seconds);
    Print("movies", movies, cellHeight);
    // Once the grid stopped and the covers in view came.
    WaitUntil([&] { return !grid->property("moving").toBool(); });
    fixture.Settle();
    auto moviesRest = AtRest(*fixture.Window(), *grid, seconds);
    std::printf("           cards loaded %d, cover widths asked:", fixture.Movies().Items()->Count());
    for (const auto& [width, count] : fixture.Widths()) std::printf(" %s (%d)", width.c_str(), count);
    std::printf("\n");
    fixture.CloseWindow();

    // The peer: the same cells, nothing in them but a rectangle and a line of text.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: \"#202020\"\n"
                                     "  GridView { objectName: \"grid\"; anchors.fill: parent; model: 5000; clip: true\n"
                                     "    cellWidth: %1; cellHeight: %2; boundsBehavior: Flickable.StopAtBounds\n"
                                     "    delegate: Item { width: GridView.view.cellWidth; height: GridView.view.cellHeight\n"
                                     "      Rectangle { anchors.fill: parent; anchors.margins: 8; radius: 4; color: Qt.hsla(index % 36 / 36, 0.4, 0.5, 1) }\n"
                                     "      Text { anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter; text: \"Movie \" + index; color: \"white\" } } } }")
                          .arg(cellWidth)
                          .arg(cellHeight)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/bare.qml")));
    std::unique_ptr<QQuickWindow> bare(qobject_cast<QQuickWindow*>(component.create()));
    if (!bare) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* bareGrid = bare->findChild<QQuickItem*>(QStringLiteral("grid"));
    WaitUntil([&] { return bare->isExposed(); });
    WaitUntil([] { return false; }, 500);
    // As far as ours scrolled, or three times as long as ours turned.
    auto peer = Wheel(*bare, *bareGrid, seconds * 3, std::max(movies.Scrolled, 1.0));
    Print("bare grid", peer, cellHeight);
    PrintRest("movies", moviesRest);
    PrintRest("bare grid", AtRest(*bare, *bareGrid, seconds));
    if (peer.Scrolled > 0 && movies.Scrolled > 0)
        std::printf("CPU per row scrolled, ours / bare grid: %.2fx\n",
                    (movies.CpuMs / movies.Scrolled) / (peer.CpuMs / peer.Scrolled));
    return 0;
}
