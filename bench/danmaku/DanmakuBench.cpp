// rz_danmaku_bench [--no-window | --empty]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchRoads.h"
#include "danmaku/engine/DanmakuParser.h"
#include "danmaku/quick/DanmakuView.h"
#include "danmaku/sources/LocalDanmakuFile.h"

using namespace rz::danmaku;
using Clock = std::chrono::steady_clock;

namespace {

// Stands in for a real text painter: sizes come from arithmetic and the bitmap is empty, so no
// font work enters EngineUpdate's figures.
class CheapPainter : public ITextPainter {
public:
    TextSize Measure(const std::string& text, const TextStyle& style, float) override {
        // Width counts bytes, which equals characters here because Rolling's texts are ASCII:
        // "comment number 1999" is 19 bytes, so 228 wide.
        return {12.0f * static_cast<float>(text.size()), style.Size};
    }
    std::shared_ptr<CommentBitmap> Paint(const std::string&, const TextStyle&, const PaintSpec&) override {
        return std::make_shared<CommentBitmap>();
    }
};

// Despite the name, two in every ten comments stay fixed: i = 10 is a top one, i = 11 a bottom
// one, i = 12 to 19 roll.
DanmakuItem Rolling(std::uint32_t ms, int i) {
    DanmakuItem item;
    item.Id = std::to_string(i);
    item.Text = "comment number " + std::to_string(i);
    item.StartMs = ms;
    item.Mode = i % 10 == 0 ? DanmakuMode::Top : i % 10 == 1 ? DanmakuMode::Bottom : DanmakuMode::Rolling;
    item.FontSize = 25;
    // The remainder is at most 0xFFFFFE, so the colour is never pure black, which would vanish on
    // WindowFps's black window; i = 0 gives white.
    item.TextColor = Color::FromRgb(0xFFFFFF - static_cast<std::uint32_t>(i * 7919) % 0xFFFFFF);
    return item;
}

// Times layout alone, without window or Qt: every comment enters at time 0, then a simulated clock
// advances 16 ms a frame, however long the frame really took.
void EngineUpdate() {
    DanmakuRenderer renderer(std::make_shared<CheapPainter>());
    renderer.SetCanvasSize(1920, 1080);
    renderer.SetRollingSpeed(1.2 * 5);
    renderer.AvoidOverlap = false;  // all 2,000 stay on screen
    for (int i = 0; i < 2000; ++i) {
        auto item = Rolling(0, i);
        // Overrides the top and bottom modes Rolling hands out, so that all 2,000 move.
        item.Mode = DanmakuMode::Rolling;
        renderer.RenderDanmakuItem(0, item);
    }
    std::printf("laid out: %zu\n", renderer.ItemCount());
    std::vector<Sprite> sprites;
    const int frames = 600;  // 9.6 s: none has crossed the screen yet
    double total = 0;
    for (int f = 0; f < frames; ++f) {
        // Cleared before the clock starts; the vector keeps its capacity, so later frames reuse
        // the storage.
        sprites.clear();
        auto t0 = Clock::now();
        renderer.Update(f * 16.0, f == 0 ? 0 : 16.0);  // ~16 ms frames, well inside the crossing time
        renderer.Collect(sprites);
        total += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    std::printf("engine update + collect, 2000 rolling comments at 1920x1080: %.1f us per frame (%zu drawn)\n",
                total / frames, sprites.size());
}

// Repeats of one text too far apart to fold (21 s): each is a group of its own, the case that made
// folding quadratic.
void RepeatedTextLoad() {
    const auto path = std::filesystem::temp_directory_path() / "rz-danmaku-bench-200k-repeated.xml";
    {
        // The inner scope closes the stream, so the whole file is flushed before Load reads it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><i><chatid>1</chatid>\n";
        // The last start is 199,999 * 21 = 4,199,979 s, or 4,199,979,000 ms, just below the
        // unsigned 32-bit limit of 4,294,967,295; a spacing of 22 s would pass it.
        for (int i = 0; i < 200000; ++i) out << "<d p=\"" << i * 21 << ",1,25,16777215\">the same text</d>\n";
        out << "</i>\n";
    }
    auto t0 = Clock::now();
    std::uint32_t count = 0;
    auto list = LocalDanmakuFile::Load(path, count);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("load 200,000 comments of one text 21 s apart (read, scan, fold, sort): %.0f ms, %zu comments\n", ms,
                list.size());
    std::filesystem::remove(path);
}

// Drawn frames per second over 10 s of playback with about 2,000 comments on screen.
int WindowFps(int argc, char** argv, bool empty) {
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1920, 1080);
    window.setColor(Qt::black);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(1920, 1080));
    window.show();
    std::vector<DanmakuItem> comments;
    // About 2,000 rolling comments enter every ~15 s (the crossing time), spread over 60 s.
    for (int i = 0; i < (empty ? 0 : 8000); ++i) comments.push_back(Rolling(static_cast<std::uint32_t>(i * 60000 / 8000), i));
    DanmakuStyle style;
    style.Area = 1.0;
    view.ApplyStyle(style);
    view.Redraw(comments, 1);
    // Overlap allowed so the screen really holds thousands.
    view.Engine()->Renderer()->AvoidOverlap = false;
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    QElapsedTimer playback;
    playback.start();
    QTimer tick;
    // Playback starts 5 s into the list, so the count taken after 15 s sees the list at about 20
    // s, well before its end at 60 s.
    QObject::connect(&tick, &QTimer::timeout, [&] { view.UpdateTime(static_cast<std::uint32_t>(playback.elapsed() + 5000)); });
    tick.start(250);
    int framesAt5 = 0;
    std::size_t onScreen = 0;
    // Leaves the first 5 s, while the screen fills, out of the rate: 300 frames here and 900 at 15
    // s give 60 per second.
    QTimer::singleShot(5000, [&] { framesAt5 = frames; });
    QTimer::singleShot(15000, [&] {
        onScreen = view.Engine()->Renderer()->ItemCount();
        std::printf("window 1920x1080, %zu comments on screen: %.1f frames per second over 10 s (%s, drawn %s)\n",
                    onScreen, (frames - framesAt5) / 10.0, qPrintable(QGuiApplication::platformName()),
                    rz::bench::WindowRoad(window).Name.c_str());
        app.quit();
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    EngineUpdate();
    RepeatedTextLoad();
    const std::string mode = argc > 1 ? argv[1] : "";
    // Leaves before QGuiApplication is created, so this mode needs no display.
    if (mode == "--no-window") return 0;
    // --empty: the same window without comments, for the frame rate of the display itself.
    return WindowFps(argc, argv, mode == "--empty");
}
