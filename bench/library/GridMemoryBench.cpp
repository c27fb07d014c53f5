// Scrolls the movies grid of a fake Emby server holding 5,000 movies, each with its poster, in a window
// of 1280 x 800 on a display (a private Xvfb without one; both roads, BenchRoads.h, unless
// QT_QUICK_BACKEND or QSG_RHI_BACKEND asks for one): the memory of the process after every
// 500 cards scrolled past, then after scrolling back to the top, and the widths the covers were
// asked at. The server answers a poster at the width asked (2:3), 600 pixels wide when none is.
// Beside the resident set: the heap in use and the freed heap malloc keeps, the cover items alive
// with the bytes of their decoded pictures and the live QObjects; at the end, the heap freed with the
// window (cards, pictures, renderer) and then with the list's item view models.
//
//   rz_library_grid_bench [cards]
#include <malloc.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/common/GraphicsProbe.h"
#include "BenchDisplay.h"
#include "BenchRoads.h"
#include "MovieGridFixture.h"
#include "platform/ProcessMemory.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/KitModule.h"

extern Q_CORE_EXPORT quintptr qtHookData[];

using namespace rz::app;
using namespace rz::app::test;

namespace {

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Live QObjects, counted through the hooks QtCore calls on every construction and destruction
// (slots 3 and 4 of its hook table).
std::atomic<long long> liveObjects{0};
using QObjectHook = void (*)(QObject*);
QObjectHook previousAdd = nullptr;
QObjectHook previousRemove = nullptr;
void CountAdd(QObject* object) {
    ++liveObjects;
    if (previousAdd) previousAdd(object);
}
void CountRemove(QObject* object) {
    --liveObjects;
    if (previousRemove) previousRemove(object);
}

void CountObjects() {
    previousAdd = reinterpret_cast<QObjectHook>(qtHookData[3]);
    previousRemove = reinterpret_cast<QObjectHook>(qtHookData[4]);
    qtHookData[3] = reinterpret_cast<quintptr>(&CountAdd);
    qtHookData[4] = reinterpret_cast<quintptr>(&CountRemove);
}

struct Heap {
    double inUseMiB;  // allocated and not freed (arenas and mapped blocks)
    double freeMiB;   // freed, still held by malloc
};

Heap HeapNow() {
    auto info = mallinfo2();
    return {double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0), double(info.fordblks) / (1024.0 * 1024.0)};
}

// Every cover item in the window, shown or not, and the bytes of their decoded pictures.
std::pair<int, double> CoverPictures(QQuickWindow& window) {
    int count = 0;
    double bytes = 0;
    std::vector<QQuickItem*> open{window.contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (auto* image = qobject_cast<rz::kit::ImageEx*>(item)) {
            ++count;
            bytes += 4.0 * image->ImageSize().width() * image->ImageSize().height();
        }
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return {count, bytes / (1024.0 * 1024.0)};
}

}  // namespace

int main(int argc, char** argv) {
    if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    // As the program's main.
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    CountObjects();
    // The program's roads are those of an X display.
    std::unique_ptr<rz::test::PrivateXvfb> xvfb;
    if (!rz::bench::EnsureDisplay(xvfb)) return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    // The program's renderer and style on this display.
    rz::kit::UseKitStyle(rz::app::ChooseSceneGraph());
    MovieGrid fixture(total);
    auto& movies = fixture.Movies();
    if (!fixture.Show()) return 1;
    auto* window = fixture.Window();
    auto* grid = fixture.Grid();
    auto settle = [&] { fixture.Settle(); };
    const long start = RssKiB();
    const double cellHeight = grid->property("cellHeight").toReal();
    const int columns = std::max(1, int(grid->width() / grid->property("cellWidth").toReal()));
    rz::bench::PrintSide("ours", rz::bench::WindowRoad(*window).Name, "the movies page in this process");
    std::printf("cards %d, %d columns, cells of %.0f x %.0f, window 1280 x 800\n", total, columns,
                grid->property("cellWidth").toReal(), cellHeight);
    const Heap startHeap = HeapNow();
    const long long startObjects = liveObjects;
    std::printf("%8s %10s %10s %10s %10s %7s %8s %10s %8s %9s\n", "scrolled", "RSS MiB", "grown", "heap MiB",
                "grown", "freed", "cells", "pictures", "pic MiB", "QObjects+");
    auto report = [&](const char* label) {
        long rss = RssKiB();
        auto heap = HeapNow();
        auto* content = grid->property("contentItem").value<QQuickItem*>();
        auto [pictures, pictureMiB] = CoverPictures(*window);
        std::printf("%8s %10.1f %10.1f %10.1f %10.1f %7.1f %8lld %10d %8.1f %9lld\n", label, rss / 1024.0,
                    (rss - start) / 1024.0, heap.inUseMiB, heap.inUseMiB - startHeap.inUseMiB, heap.freeMiB,
                    content ? static_cast<long long>(content->childItems().size()) : -1LL, pictures, pictureMiB,
                    static_cast<long long>(liveObjects - startObjects));
        std::fflush(stdout);
    };
    int reported = 0;
    while (true) {
        double end = grid->property("contentHeight").toReal() - grid->height();
        double y = grid->property("contentY").toReal();
        int scrolled = int(y / cellHeight) * columns;
        if (scrolled >= reported + 500 || (y >= end && movies.Items()->IsEnd())) {
            report(std::to_string(scrolled).c_str());
            reported = scrolled - scrolled % 500;
        }
        if (y >= end && movies.Items()->IsEnd()) break;
        grid->setProperty("contentY", std::min(end, y + grid->height() / 2));
        settle();
    }
    grid->setProperty("contentY", 0);
    settle();
    report("top");
    // What stays once malloc gave the freed pages back.
    rz::platform::ProcessMemory::ReleaseFreedMemory();
    report("trimmed");
    const int loaded = movies.Items()->Count();
    std::printf("cover widths asked:");
    for (const auto& [width, count] : fixture.Widths()) std::printf(" %s (%d)", width.c_str(), count);
    std::printf("\n");
    // Who holds the heap grown: the window (cards, pictures, textures) or the list's item view models.
    auto heapBefore = HeapNow();
    auto objectsBefore = liveObjects.load();
    fixture.CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto heapWindow = HeapNow();
    auto objectsWindow = liveObjects.load();
    movies.Items()->Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto heapItems = HeapNow();
    std::printf("heap freed with the window: %.1f MiB (%lld QObjects)\n", heapBefore.inUseMiB - heapWindow.inUseMiB,
                static_cast<long long>(objectsBefore - objectsWindow));
    std::printf("heap freed with the %d item view models: %.1f MiB, %.1f KiB each (%lld QObjects)\n", loaded,
                heapWindow.inUseMiB - heapItems.inUseMiB, (heapWindow.inUseMiB - heapItems.inUseMiB) * 1024.0 / std::max(1, loaded),
                static_cast<long long>(objectsWindow - liveObjects.load()));
    return 0;
}
