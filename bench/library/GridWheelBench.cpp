// Wheel-scrolls the movies grid of a fake Emby server holding 5,040 movies, each with its poster, in
// a window of 1280 x 800, against its peer: a bare GridView over the same covers (an Image of the
// same address, asked at the same width, in each cell of the same size and place). The pointer rests
// over the grid, as a user's does while turning the wheel. Both get the same wheel (a notch every
// 16 ms on average, each 10 to 22 ms after the one before as a hand turns it, the same sequence for
// both; those a busy window missed delivered when it is free, as a display server does) for the
// same time, in interleaved pairs, each grid going on down from where it stopped:
// the CPU time of the whole process over the scroll (the fake server's threads left out: the program
// talks to a server of its own) and its part on the UI, render and rasteriser threads, the rows
// scrolled, the frames per second and the pauses between two frames; then, from the moment the grid
// stopped, the CPU time and frames over the same time at rest (an idle grid draws nothing). Prints
// each pair, then the CPU time of a frame of each grid drawn at rest, then ours / bare grid as median
// and range.
//
//   rz_library_wheel_bench [seconds] [pairs]   (needs a display, e.g. xvfb-run; both roads, or
//                                               the one QT_QUICK_BACKEND or QSG_RHI_BACKEND asks)
//   rz_library_wheel_bench --steps [rows] [movies|bare]
//                                               instead of the wheel, each grid (or the one named)
//                                               moved down a quarter of a row a frame, each frame drawn
//                                               before the next move, for `rows` rows (3 by default):
//                                               the same frames for both, over rows shown once before,
//                                               so that an instruction count of one grid's moves is
//                                               repeatable (valgrind --tool=callgrind
//                                               --toggle-collect='*StepRows*'), then a few frames at
//                                               rest ('*RestFrames*')
//   rz_library_wheel_bench --frames [rows] [hover]
//                                               each grid moved down a quarter of a row at a time
//                                               for `rows` rows (6 by default) over rows not shown
//                                               before, each step waited on until its window stays
//                                               still: the frames the steps cost each grid (the
//                                               pointer away, or over the grid with `hover`)
//
// Without QT_QUICK_BACKEND or QSG_RHI_BACKEND it runs on both roads (BenchRoads.h).
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QScreen>
#include <QTimer>
#include <QUrlQuery>
#include <QWheelEvent>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/GraphicsProbe.h"
#include "MovieGridFixture.h"
#include "support/LoopbackServer.h"
#include "ui-kit/KitModule.h"
#include "BenchRoads.h"

using namespace rz::app::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMovies = 5040;

// Calls `visit(name, tid, ms)` with the CPU time of each thread alive: the scheduler's own runtime
// of the thread (schedstat, in nanoseconds), the clock the process's total is read from. The tick
// counts of /proc's stat round each thread to 10 ms: the total less the fake server's threads read
// so went below zero over a grid at rest.
template <typename Visit>
void ForEachThread(Visit visit) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm"), schedstat(task.path() / "schedstat");
        std::string name;
        double runtimeNs = 0;
        if (!std::getline(comm, name) || !(schedstat >> runtimeNs)) continue;
        visit(name, std::atol(task.path().filename().c_str()), runtimeNs / 1e6);
    }
}

// CPU time of the threads named `name` (those alive).
double ThreadsCpuMs(const std::string& name) {
    double ms = 0;
    ForEachThread([&](const std::string& thread, long, double cpu) { ms += thread == name ? cpu : 0; });
    return ms;
}

// Where a grid's CPU time goes: the UI thread (the cards made, bound and laid out), Qt Quick's render
// thread (the scene's batches and uploads) and a software renderer's rasteriser threads (the pixels).
struct ThreadsMs {
    double Ui = 0, Render = 0, Raster = 0;
    ThreadsMs operator-(const ThreadsMs& o) const { return {Ui - o.Ui, Render - o.Render, Raster - o.Raster}; }
};
ThreadsMs ThreadsNow() {
    ThreadsMs t;
    const long ui = getpid();
    ForEachThread([&](const std::string& name, long tid, double cpu) {
        if (tid == ui) t.Ui += cpu;
        else if (name == "QSGRenderThread") t.Render += cpu;
        else if (name.rfind("llvmpipe", 0) == 0) t.Raster += cpu;
    });
    return t;
}

// The process's CPU time, threads that ended included, without the fake server's.
double CpuMs() {
    timespec process{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    return double(process.tv_sec) * 1000.0 + double(process.tv_nsec) / 1e6 - ThreadsCpuMs(rz::test::kLoopbackThreadName);
}

struct Scroll {
    int Frames = 0;
    double Seconds = 0, LongestMs = 0;
    int PausesOver50 = 0;
    double Rows = 0, CpuMs = 0;
    ThreadsMs Threads;
    bool AtEnd = false;
};

// The pointer comes to rest over the middle of the grid.
void Hover(QQuickWindow& window, QQuickItem& grid) {
    const QPointF at = grid.mapToScene(QPointF(grid.width() / 2, grid.height() / 2));
    QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
}

// Turns the wheel over the grid for the time and records the frames the window swaps meanwhile.
Scroll Wheel(QQuickWindow& window, QQuickItem& grid, double seconds) {
    std::mutex mutex;
    std::vector<Clock::time_point> swaps;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        std::lock_guard lock(mutex);
        swaps.push_back(Clock::now());
    }, Qt::DirectConnection);
    const QPointF at = grid.mapToScene(QPointF(grid.width() / 2, grid.height() / 2));
    const double startY = grid.property("contentY").toReal();
    // The times the notches are turned at. Not a clock's: Qt's animations advance on a 16 ms timer
    // of their own where the windows draw in software, and notches every 16 ms exactly, sent from a
    // timer of this process, would each come just before a step of the grid's flick and restart it
    // with nothing moved, so that the grid stood still under a wheel a user never turns.
    std::mt19937 hand(7);
    std::uniform_int_distribution<int> gap(10, 22);
    std::vector<std::chrono::milliseconds> turns;
    for (std::chrono::milliseconds t{0}; t.count() < seconds * 1000;) turns.push_back(t += std::chrono::milliseconds(gap(hand)));
    // As the display server queues them: a window that is late gets the notches it missed at once,
    // each with the time it was turned at, so that both grids get the same wheel.
    auto start = Clock::now();
    size_t sent = 0;
    QTimer notch;
    notch.setTimerType(Qt::PreciseTimer);
    notch.setInterval(1);
    QObject::connect(&notch, &QTimer::timeout, &window, [&] {
        const auto now = Clock::now();
        for (; sent < turns.size() && start + turns[sent] <= now; ++sent) {
            QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The grid takes its speed from the events' times.
            const auto turned = start + turns[sent];
            event.setTimestamp(ulong(std::chrono::duration_cast<std::chrono::milliseconds>(turned.time_since_epoch()).count()));
            QCoreApplication::sendEvent(&window, &event);
        }
    });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    QObject::connect(&grid, &QObject::destroyed, &loop, &QEventLoop::quit);
    Scroll result;
    const double cpuBefore = CpuMs();
    const ThreadsMs threadsBefore = ThreadsNow();
    start = Clock::now();
    notch.start();
    loop.exec();
    notch.stop();
    const auto end = Clock::now();
    result.CpuMs = CpuMs() - cpuBefore;
    result.Threads = ThreadsNow() - threadsBefore;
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
    result.Rows = (grid.property("contentY").toReal() - startY) / grid.property("cellHeight").toReal();
    result.AtEnd = grid.property("atYEnd").toBool();
    return result;
}

// Counts the frames the window swaps while it lives. The count is the lambda's own: a queued call
// already posted is delivered after the disconnection, when a local it counted in is gone.
class SwapCounter {
public:
    explicit SwapCounter(QQuickWindow& window)
        : _connection(QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [count = _count] { ++*count; },
                                       Qt::QueuedConnection)) {}
    ~SwapCounter() { QObject::disconnect(_connection); }
    SwapCounter(const SwapCounter&) = delete;
    SwapCounter& operator=(const SwapCounter&) = delete;
    int Count() const { return *_count; }

private:
    std::shared_ptr<int> _count = std::make_shared<int>(0);  // before the connection, which copies it
    QMetaObject::Connection _connection;
};

struct Rest {
    int Frames = 0;
    double Seconds = 0, CpuMs = 0;
};

// From the moment the grid stopped: the frames the window swaps and the CPU time over `seconds`.
Rest AtRest(QQuickWindow& window, QQuickItem& grid, double seconds) {
    WaitUntil([&] { return !grid.property("moving").toBool(); });
    const SwapCounter frames(window);
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpuBefore = CpuMs();
    const auto start = Clock::now();
    loop.exec();
    Rest rest;
    rest.CpuMs = CpuMs() - cpuBefore;
    rest.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rest.Frames = frames.Count();
    return rest;
}

void Print(const char* name, const Scroll& s, const Rest& r) {
    std::printf("  %-9s scroll: CPU %6.0f ms, rows %5.1f%s, %5.1f frames/s, longest pause %6.1f ms, pauses > 50 ms %3d;"
                " at rest: CPU %5.0f ms per 10 s, %d frames\n",
                name, s.CpuMs, s.Rows, s.AtEnd ? " (end)" : "", s.Frames / s.Seconds, s.LongestMs, s.PausesOver50,
                r.CpuMs * 10 / r.Seconds, r.Frames);
    std::printf("  %-9s scroll's CPU by thread: UI %6.0f ms, render %6.0f ms, rasteriser %6.0f ms\n", "",
                s.Threads.Ui, s.Threads.Render, s.Threads.Raster);
    std::fflush(stdout);
}

void Show(QQuickWindow& window) {
    window.show();
    WaitUntil([&] { return window.isExposed(); });
    // Its first frame drawn.
    const SwapCounter swapped(window);
    window.update();
    WaitUntil([&] { return swapped.Count() > 0; }, 2000);
}

// How long a frame is waited for: under valgrind a frame takes seconds, and a step that went on
// without it would merge two frames into one.
constexpr int kFrameWaitMs = 120000;

// The CPU time of frames of the grid at rest, each drawn when the one before was shown: what the
// cards cost the renderer with nothing made or moved.
[[gnu::noinline]] double RestFrames(QQuickWindow& window, int frames, int waitMs = 2000) {
    const SwapCounter swapped(window);
    const double before = CpuMs();
    for (int i = 0; i < frames; ++i) {
        const int want = swapped.Count() + 1;
        window.update();
        WaitUntil([&] { return swapped.Count() >= want; }, waitMs);
    }
    return CpuMs() - before;
}

// The CPU time of a frame of the grid at rest.
double FrameCostMs(QQuickWindow& window, int frames) {
    Show(window);
    const double cost = RestFrames(window, frames) / frames;
    window.hide();
    return cost;
}

// Moves the grid down a quarter of a row a frame for `rows` rows, each frame drawn first; its CPU time.
[[gnu::noinline]] double StepRows(QQuickWindow& window, QQuickItem& grid, int rows) {
    const SwapCounter swapped(window);
    const double step = grid.property("cellHeight").toReal() / 4;
    const double before = CpuMs();
    for (int i = 0; i < rows * 4; ++i) {
        const int want = swapped.Count() + 1;
        grid.setProperty("contentY", grid.property("contentY").toReal() + step);
        window.update();
        WaitUntil([&] { return swapped.Count() >= want; }, kFrameWaitMs);
    }
    return CpuMs() - before;
}

// Moves the grid down a quarter of a row at a time for `rows` rows, each step waited on until the
// window has drawn every frame it asks for (none for `stillMs`): the frames a step costs.
[[gnu::noinline]] int FramesOfSteps(QQuickWindow& window, QQuickItem& grid, int rows, int stillMs = 150) {
    const SwapCounter swapped(window);
    const double step = grid.property("cellHeight").toReal() / 4;
    for (int i = 0; i < rows * 4; ++i) {
        grid.setProperty("contentY", grid.property("contentY").toReal() + step);
        int seen = -1;
        while (seen != swapped.Count()) {
            seen = swapped.Count();
            QEventLoop loop;
            QTimer::singleShot(stillMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    return swapped.Count();
}

// Whether every picture of the window is shown (none loading).
bool PicturesShown(QQuickWindow& window) {
    std::vector<QQuickItem*> open{window.contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (item->inherits("QQuickImage") && item->property("status").toInt() == 2) return false;  // Image.Loading
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return true;
}

// Shows the next `rows` rows and comes back, `settle` waiting for their covers each time: then the
// grid holds them in its cache and none arrives while it steps over them, the same work in every run.
// The pointer away from the window: where the display left it decided whether the cards under it
// hovered, each step then lifting the next one, so that the same steps counted 163 M or 200 M.
void PointerAway(QQuickWindow& window) {
    QCursor::setPos(window.screen(), window.screen()->geometry().bottomRight());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
}

void ShowRowsOnce(QQuickWindow& window, QQuickItem& grid, int rows, const std::function<void()>& settle) {
    Show(window);
    PointerAway(window);
    const double top = grid.property("contentY").toReal();
    for (double y : {top + rows * grid.property("cellHeight").toReal(), top}) {
        const SwapCounter swapped(window);
        grid.setProperty("contentY", y);
        window.update();
        WaitUntil([&] { return swapped.Count() > 0; }, kFrameWaitMs);
        settle();
    }
}

void PrintRatio(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("%-44s %.2fx (%.2f-%.2f)\n", what, median, values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const bool stepped = argc > 1 && std::string(argv[1]) == "--steps";
    const bool framed = argc > 1 && std::string(argv[1]) == "--frames";
    const int counted = stepped ? 2 : 1;
    const double seconds = argc > counted ? std::max(1.0, std::atof(argv[counted])) : stepped ? 3.0 : 10.0;
    const int pairs = argc > 2 && !stepped ? std::clamp(std::atoi(argv[2]), 1, 20) : 5;
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());

    MovieGrid fixture(kMovies);
    if (!fixture.Show()) return 1;
    auto* grid = fixture.Grid();
    auto* window = fixture.Window();
    const double cellHeight = grid->property("cellHeight").toReal();
    const double cellWidth = grid->property("cellWidth").toReal();
    // The first page may still be on its way.
    WaitUntil([&] { return !fixture.Covers().empty(); });
    fixture.Settle();
    const auto covers = fixture.Covers();
    if (covers.empty() || !fixture.Movies().Items()->Count()) {
        std::fprintf(stderr, "the movies page shows no covers\n");
        return 1;
    }
    // The address ours asks for the first movie's cover, at the pixels shown; each movie's the same
    // with its id and tag.
    const int coverPixels = int(std::ceil(covers.front()->width() * window->effectiveDevicePixelRatio()));
    QUrl first;
    QMetaObject::invokeMethod(fixture.Movies().Items()->At(0), "coverAt", Q_RETURN_ARG(QUrl, first), Q_ARG(int, coverPixels));
    if (!first.isValid()) {
        std::fprintf(stderr, "the first movie has no cover\n");
        return 1;
    }
    QStringList addresses;
    for (int i = 0; i < kMovies; ++i) {
        QUrl url = first;
        url.setPath(url.path().replace(QString::fromStdString(ItemId(0)), QString::fromStdString(ItemId(i))));
        QUrlQuery query(url);
        if (query.hasQueryItem(QStringLiteral("tag"))) {
            query.removeQueryItem(QStringLiteral("tag"));
            query.addQueryItem(QStringLiteral("tag"), QStringLiteral("p%1").arg(i));
            url.setQuery(query);
        }
        addresses << url.toString();
    }
    const QRectF place = grid->mapRectToScene(grid->boundingRect());
    // Where the cover lies in its cell.
    auto* content = grid->property("contentItem").value<QQuickItem*>();
    QQuickItem* cell = covers.front();
    while (cell && cell->parentItem() != content) cell = cell->parentItem();
    if (!cell) {
        std::fprintf(stderr, "a cover outside the grid\n");
        return 1;
    }
    const QPointF coverAt = covers.front()->mapToItem(cell, QPointF(0, 0));
    std::printf("%d movies, cells of %.0f x %.0f, covers %d px wide, window 1280 x 800, %d pairs of %.0f s"
                " of wheel each\n",
                kMovies, cellWidth, cellHeight, coverPixels, pairs, seconds);

    // The peer: a bare GridView of the same cells in the same place, an Image of the same cover in
    // each, as large as ours.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nWindow { width: 1280; height: 800; color: \"#202020\"\n"
                                     "  property var covers: []\n"
                                     "  GridView { objectName: \"grid\"; x: %1; y: %2; width: %3; height: %4; model: covers; clip: true\n"
                                     "    cellWidth: %5; cellHeight: %6; boundsBehavior: Flickable.StopAtBounds\n"
                                     "    delegate: Item { required property string modelData; width: GridView.view.cellWidth; height: GridView.view.cellHeight\n"
                                     "      Image { x: %7; y: %8; width: %9; height: %10; source: parent.modelData; asynchronous: true\n"
                                     "        sourceSize.width: %11; fillMode: Image.PreserveAspectCrop } } } }")
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height())
                          .arg(cellWidth)
                          .arg(cellHeight)
                          .arg(coverAt.x())
                          .arg(coverAt.y())
                          .arg(covers.front()->width())
                          .arg(covers.front()->height())
                          .arg(coverPixels)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/bare.qml")));
    std::unique_ptr<QQuickWindow> bare(qobject_cast<QQuickWindow*>(
        component.createWithInitialProperties({{QStringLiteral("covers"), addresses}})));
    if (!bare) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* bareGrid = bare->findChild<QQuickItem*>(QStringLiteral("grid"));
    rz::bench::PrintSide("ours", rz::bench::WindowRoad(*window).Name, "the movies page in this process");
    rz::bench::PrintSide("bare grid", rz::bench::WindowRoad(*bare).Name, "a bare GridView of the same covers in this process");

    if (framed) {
        const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
        bare->hide();
        Show(*window);
        PointerAway(*window);
        if (argc > 3) Hover(*window, *grid);
        const int ours = FramesOfSteps(*window, *grid, rows);
        window->hide();
        Show(*bare);
        WaitUntil([&] { return bareGrid->property("count").toInt() > 0; });
        PointerAway(*bare);
        if (argc > 3) Hover(*bare, *bareGrid);
        const int peer = FramesOfSteps(*bare, *bareGrid, rows);
        std::printf("%d steps of a quarter of a row: movies %d frames, bare grid %d frames\n", rows * 4, ours, peer);
        bare.reset();
        fixture.CloseWindow();
        return 0;
    }
    if (stepped) {
        const int rows = int(seconds);
        const std::string only = argc > 3 ? argv[3] : "";
        // Both from the top: ours with its first pages loaded and the covers in view shown.
        // Then, with every cover shown, four frames at rest (--toggle-collect='*RestFrames*').
        double ours = 0, peer = 0, oursFrames = 0, peerFrames = 0;
        constexpr int kRestFrames = 4;
        bare->hide();
        if (only != "bare") {
            ShowRowsOnce(*window, *grid, rows, [&] { fixture.Settle(); });
            ours = StepRows(*window, *grid, rows);
            fixture.Settle();
            oursFrames = RestFrames(*window, kRestFrames, kFrameWaitMs);
            window->hide();
        }
        if (only != "movies") {
            auto shown = [&] { WaitUntil([&] { return PicturesShown(*bare); }); };
            Show(*bare);
            WaitUntil([&] { return bareGrid->property("count").toInt() > 0; });
            ShowRowsOnce(*bare, *bareGrid, rows, shown);
            peer = StepRows(*bare, *bareGrid, rows);
            shown();
            peerFrames = RestFrames(*bare, kRestFrames, kFrameWaitMs);
        }
        std::printf("%d rows a quarter of a row a frame: movies %.0f ms, bare grid %.0f ms of CPU a row (%.2fx);"
                    " a frame at rest: movies %.1f ms, bare grid %.1f ms\n",
                    rows, ours / rows, peer / rows, peer > 0 ? ours / peer : 0.0, oursFrames / kRestFrames,
                    peerFrames / kRestFrames);
        bare.reset();
        fixture.CloseWindow();
        return 0;
    }
    std::vector<double> scrollRatios, rowRatios;
    std::vector<double> oursRest, bareRest;
    for (int pair = 0; pair < pairs; ++pair) {
        std::printf("pair %d\n", pair + 1);
        bare->hide();
        Show(*window);
        Hover(*window, *grid);
        const auto ours = Wheel(*window, *grid, seconds);
        const auto oursIdle = AtRest(*window, *grid, seconds);
        Print("movies", ours, oursIdle);
        window->hide();
        Show(*bare);
        Hover(*bare, *bareGrid);
        const auto peer = Wheel(*bare, *bareGrid, seconds);
        const auto peerIdle = AtRest(*bare, *bareGrid, seconds);
        Print("bare grid", peer, peerIdle);
        if (peer.CpuMs > 0) scrollRatios.push_back(ours.CpuMs / peer.CpuMs);
        if (peer.CpuMs > 0 && peer.Rows > 0 && ours.Rows > 0)
            rowRatios.push_back((ours.CpuMs / ours.Rows) / (peer.CpuMs / peer.Rows));
        oursRest.push_back(oursIdle.CpuMs * 10 / oursIdle.Seconds);
        bareRest.push_back(peerIdle.CpuMs * 10 / peerIdle.Seconds);
        if (ours.AtEnd || peer.AtEnd) break;
    }
    // Drawn at rest, in turns.
    std::vector<double> frameRatios;
    for (int turn = 0; turn < 3; ++turn) {
        const double oursFrame = FrameCostMs(*window, 50), bareFrame = FrameCostMs(*bare, 50);
        if (bareFrame > 0) frameRatios.push_back(oursFrame / bareFrame);
        std::printf("  a frame at rest: movies %.1f ms, bare grid %.1f ms of CPU\n", oursFrame, bareFrame);
    }
    std::printf("cover widths asked (both grids):");
    for (const auto& [width, count] : fixture.Widths()) std::printf(" %s (%d)", width.c_str(), count);
    std::printf("\n");
    if (!scrollRatios.empty()) PrintRatio("CPU over the same wheel, ours / bare grid:", scrollRatios);
    if (!rowRatios.empty()) PrintRatio("CPU per row scrolled, ours / bare grid:", rowRatios);
    if (!frameRatios.empty()) PrintRatio("CPU per frame at rest, ours / bare grid:", frameRatios);
    auto printRest = [](const char* name, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        std::printf("%-44s %.0f ms (%.0f-%.0f)\n", name, values[values.size() / 2], values.front(), values.back());
    };
    printRest("CPU at rest per 10 s, ours:", oursRest);
    printRest("CPU at rest per 10 s, bare grid:", bareRest);
    fixture.CloseWindow();
    return 0;
}
