// Usage: rz_danmaku_draw_bench [frames] [opengl|software]
//
// What drawing the comments costs a frame on the player's renderers (both roads, BenchRoads.h, unless
// one is named here or asked by QT_QUICK_BACKEND or QSG_RHI_BACKEND; software is what a machine
// without a graphics driver draws with): a 1120x740 window (the
// player's size) draws frames one after another, each 33 ms later on the view's clock, with a
// comment due every 45 ms (about a hundred on screen), against the same window without comments.
// Prints the process's CPU time a frame of each, measured after the screen has filled. Laid out on
// the UI thread, so both runs are the same frames. Needs a display (an Xvfb will do).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>

#include "BenchRoads.h"
#include "app/common/GraphicsProbe.h"
#include "danmaku/quick/DanmakuView.h"

using namespace rz::danmaku;

namespace {

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::vector<DanmakuItem> Comments() {
    std::mt19937 random(11);
    const char* words[] = {"hello", "前方高能", "2333", "this scene", "好耶", "again", "lol", "哈哈哈",
                           "名场面", "who is here", "awesome", "泪目", "wait what", "高能预警", "nice", "卧槽"};
    const std::uint32_t colours[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFE0302, 0x00CD00, 0xFFFF00, 0x89D5FF};
    const int modes[] = {1, 1, 1, 1, 1, 1, 1, 6, 5, 4};
    std::vector<DanmakuItem> comments;
    for (int i = 0; i < 4000; ++i) {
        DanmakuItem c;
        c.Id = std::to_string(i);
        const int count = 1 + static_cast<int>(random() % 3);
        for (int w = 0; w < count; ++w) c.Text += std::string(w ? " " : "") + words[random() % std::size(words)];
        c.Text += ' ';
        c.Text += std::to_string(i);
        c.StartMs = static_cast<std::uint32_t>(i * 45);
        c.Mode = static_cast<DanmakuMode>(modes[random() % std::size(modes)]);
        c.FontSize = 25;
        c.TextColor = Color::FromRgb(colours[random() % std::size(colours)]);
        comments.push_back(std::move(c));
    }
    return comments;
}

// CPU ms a frame over `frames` frames after 300 to fill the screen; `shown` is how many were on it.
double FrameCost(std::vector<DanmakuItem> comments, int frames, std::size_t& shown, std::string& road) {
    QQuickWindow window;
    // As the player's window: no depth buffer.
    auto graphics = window.graphicsConfiguration();
    graphics.setDepthBufferFor2D(false);
    window.setGraphicsConfiguration(graphics);
    window.resize(1120, 740);
    window.setColor(Qt::black);
    road = rz::bench::WindowRoad(window).Name;
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(1120, 740));
    view.SetThreaded(false);
    double now = 0;
    view.SetClock([&] { return now; });
    window.show();
    view.ApplyStyle(DanmakuStyle{});
    view.Redraw(std::move(comments), 1);
    int swapped = 0;
    double from = 0, cost = 0;
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        ++swapped;
        now += 33;
        view.UpdateTime(static_cast<std::uint32_t>(now));
        view.Engine()->RunPending();
        if (swapped == 300) from = CpuMs();
        if (swapped == 300 + frames) {
            cost = (CpuMs() - from) / frames;
            shown = view.Engine()->Renderer()->ItemCount();
            loop.quit();
        }
        view.update();
    }, Qt::QueuedConnection);
    view.update();
    loop.exec();
    return cost;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const std::string named = argc > 2 ? argv[2] : "";
    if (named == "software") setenv("QT_QUICK_BACKEND", "software", 1);
    else if (named == "opengl") setenv("QSG_RHI_BACKEND", "opengl", 1);
    else if (int both = 0; rz::bench::RunOnBothRoads(argv, both)) return both;
    QGuiApplication app(argc, argv);
    // The player's renderer on this display.
    rz::app::ChooseSceneGraph();
    std::size_t shown = 0, none = 0;
    std::string bareRoad, drawnRoad;
    const double bare = FrameCost({}, frames, none, bareRoad);
    const double drawn = FrameCost(Comments(), frames, shown, drawnRoad);
    rz::bench::PrintSide("comments", drawnRoad, "a DanmakuView over the window in this process");
    rz::bench::PrintSide("none", bareRoad, "the same window without comments in this process");
    std::printf("1120x740 %s window, %d frames: %.2f ms CPU a frame with %zu comments on screen, %.2f ms without "
                "(%.2f ms for the comments)\n",
                drawnRoad.c_str(), frames, drawn, shown, bare, drawn - bare);
    return 0;
}
