#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QScreen>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

#include "danmaku/engine/EngineLog.h"
#include "danmaku/quick/DanmakuView.h"
#include "danmaku/quick/QtTextPainter.h"
#include "support/PrivateXvfb.h"

namespace rz::danmaku {
namespace {

class DanmakuViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "rz_danmaku_quick_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            // The OpenGL run (a test of its own) draws the comments with texture nodes; the
            // software renderer paints them.
            if (qgetenv("RZ_DANMAKU_TEST_GRAPHICS") == "opengl") {
                static rz::test::PrivateXvfb xvfb(90, 199, "1024x768x24");
                if (xvfb.Display().empty()) {
                    std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
                    std::exit(1);
                }
                qputenv("DISPLAY", QByteArray::fromStdString(xvfb.Display()));
                qputenv("QT_QPA_PLATFORM", "xcb");
                QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
            } else {
                qputenv("QT_QPA_PLATFORM", "offscreen");
                QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            }
            new QGuiApplication(argc, argv);
        }
    }
};

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }

TEST_F(DanmakuViewTest, PaintsOutlinedTextCentred) {
    QtTextPainter painter;
    TextStyle style{"DejaVu Sans", 40, true, false};
    auto size = painter.Measure("HH", style, 1000);
    ASSERT_GT(size.Width, 20);
    ASSERT_GT(size.Height, 30);
    PaintSpec spec{static_cast<int>(size.Width + 8), static_cast<int>(size.Height + 2), {255, 255, 255, 255},
                   Color{255, 0, 0, 0}, 2, std::nullopt};
    auto bitmap = std::dynamic_pointer_cast<ImageBitmap>(painter.Paint("HH", style, spec));
    ASSERT_TRUE(bitmap);
    const QImage& image = bitmap->Image;
    EXPECT_EQ(image.width(), spec.Width);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    int white = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255 && qRed(p) > 240) ++white;
            if (qAlpha(p) > 200 && qRed(p) < 40) ++dark;
        }
    EXPECT_GT(white, 50);  // the fill
    EXPECT_GT(dark, 50);   // the outline around it
}

// The outline is a stroke of its width centred on the glyph's edge: half of it shows outside the fill.
TEST_F(DanmakuViewTest, AnOutlineReachesHalfItsWidthOutsideTheGlyph) {
    QtTextPainter painter;
    TextStyle style{"DejaVu Sans", 60, true, false};
    const auto size = painter.Measure("H", style, 1000);
    const PaintSpec plain{static_cast<int>(size.Width + 40), static_cast<int>(size.Height + 40), {255, 255, 255, 255},
                          std::nullopt, 0, std::nullopt};
    // The first column from the left whose pixel on the middle row is more than half covered.
    auto leftEdge = [&](const PaintSpec& spec) {
        auto bitmap = std::dynamic_pointer_cast<ImageBitmap>(painter.Paint("H", style, spec));
        EXPECT_TRUE(bitmap);
        if (!bitmap) return -1;
        const int y = bitmap->Image.height() / 2;
        for (int x = 0; x < bitmap->Image.width(); ++x)
            if (qAlpha(bitmap->Image.pixel(x, y)) > 127) return x;
        return -1;
    };
    const int glyph = leftEdge(plain);
    ASSERT_GT(glyph, 12);
    for (float width : {2.0F, 6.0F, 12.0F}) {
        SCOPED_TRACE(width);
        PaintSpec outlined = plain;
        outlined.Outline = Color{255, 0, 0, 0};
        outlined.OutlineWidth = width;
        const int outside = glyph - leftEdge(outlined);
        EXPECT_GE(outside, width / 2 - 1);
        EXPECT_LE(outside, width / 2 + 1);
    }
}

// Only a picture's ink is drawn: every pixel outside it is transparent, and it is smaller than the
// picture when the text leaves room.
TEST_F(DanmakuViewTest, APicturesInkHoldsEveryPaintedPixel) {
    struct Case {
        const char* Text;
        float Size;
        bool Bold, Wrap;
        float Outline;
        bool Border;
    };
    const Case cases[] = {
        {"hello 2333", 25, true, false, 1, false}, {"前方高能 gjpqy", 25, false, false, 3, false},
        {"Ag", 60, true, false, 0, false},         {"a long top comment that wraps", 20, true, true, 2, false},
        {"boxed", 25, true, false, 1, true},
    };
    QtTextPainter painter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TextStyle style{"", c.Size, c.Bold, c.Wrap};
        const auto size = painter.Measure(c.Text, style, c.Wrap ? 120 : 2000);
        PaintSpec spec{static_cast<int>(std::ceil(size.Width + 8)), static_cast<int>(std::ceil(size.Height + c.Outline)),
                       {255, 255, 255, 255}, std::nullopt, c.Outline, std::nullopt};
        if (c.Outline > 0) spec.Outline = Color{255, 0, 0, 0};
        if (c.Border) spec.Border = Color{255, 0, 255, 0};
        auto bitmap = std::dynamic_pointer_cast<ImageBitmap>(painter.Paint(c.Text, style, spec));
        ASSERT_TRUE(bitmap);
        const QImage& image = bitmap->Image;
        const QRect ink = bitmap->Ink;
        ASSERT_TRUE(image.rect().contains(ink));
        int outside = 0, inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) ++(ink.contains(x, y) ? inside : outside);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        if (c.Border) EXPECT_EQ(ink, image.rect());
        else EXPECT_LT(ink.width() * ink.height(), image.width() * image.height());
    }
}

// A black 400 x 200 window whose view shows one top comment "HHHH" at a second, laid out at once, on
// a frame clock the test sets.
struct TopCommentWindow {
    QQuickWindow window;
    DanmakuView view{window.contentItem()};
    double now = 0;

    explicit TopCommentWindow(const std::function<void(DanmakuItem&)>& shape) {
        window.setColor(Qt::black);
        window.resize(400, 200);
        view.setSize(QSizeF(400, 200));
        view.SetThreaded(false);
        view.SetClock([this] { return now; });
        window.show();
        DanmakuItem comment;
        comment.Id = "1";
        comment.Text = "HHHH";
        comment.Mode = DanmakuMode::Top;
        comment.IsFixedFontSize = true;
        shape(comment);
        DanmakuStyle style;
        style.Opacity = 1.0;
        style.FontFamily = "DejaVu Sans";
        view.ApplyStyle(style);
        view.Redraw({comment}, 1000);
        view.Engine()->RunPending();
    }
};

TEST_F(DanmakuViewTest, DrawsATopCommentAtTheTopCentre) {
    TopCommentWindow shown([](DanmakuItem& comment) {
        comment.FontSize = 30;
        comment.HasOutline = false;
        comment.TextColor = {255, 255, 0, 0};
    });
    auto& window = shown.window;
    auto& view = shown.view;
    auto& now = shown.now;
    ASSERT_EQ(view.Engine()->Renderer()->ItemCount(2), 1u);

    QImage frame = window.grabWindow();
    ASSERT_FALSE(frame.isNull());
    frame = frame.scaled(400, 200);
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            if (!IsRed(frame.pixel(x, y))) continue;
            if (y < 45 && x > 100 && x < 300) ++inside;
            else ++outside;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);

    // After its three seconds on the frame clock the comment is gone.
    now = 3001;
    view.update();
    frame = window.grabWindow().scaled(400, 200);
    int left = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) left += IsRed(frame.pixel(x, y));
    EXPECT_EQ(left, 0);
}

// A comment lies on whole pixels at its picture's size, so the window shows its picture texel for
// pixel (its texture is sampled at the nearest texel, which is only exact so).
TEST_F(DanmakuViewTest, ACommentShowsItsPicturePixelForPixel) {
    TopCommentWindow shown([](DanmakuItem& comment) {
        comment.FontSize = 27;
        comment.TextColor = {255, 255, 200, 0};
    });
    auto& view = shown.view;
    QImage frame = shown.window.grabWindow();
    ASSERT_EQ(frame.size(), QSize(400, 200));
    std::vector<Sprite> sprites;
    view.Engine()->Renderer()->Collect(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    auto bitmap = std::dynamic_pointer_cast<const ImageBitmap>(sprites[0].Bitmap);
    ASSERT_NE(bitmap, nullptr);
    const QImage picture = bitmap->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int left = static_cast<int>(std::round(sprites[0].X)), top = static_cast<int>(std::round(sprites[0].Y));
    int differing = 0, lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (left + x < 0 || left + x >= 400 || top + y < 0 || top + y >= 200) continue;
            // Over black, a premultiplied pixel is what shows.
            const QRgb want = picture.pixel(x, y), got = frame.pixel(left + x, top + y);
            lit += qRed(want) > 128;
            differing += std::abs(qRed(want) - qRed(got)) > 2 || std::abs(qGreen(want) - qGreen(got)) > 2 ||
                         std::abs(qBlue(want) - qBlue(got)) > 2;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(differing, 0);
}

// Comments laid out together (on OpenGL sharing one texture, each in a place of its own) each show
// their own picture pixel for pixel, whatever their width, height and colours.
TEST_F(DanmakuViewTest, CommentsLaidOutTogetherShowTheirOwnPictures) {
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(600, 400);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(600, 400));
    view.SetThreaded(false);
    double now = 0;
    view.SetClock([&] { return now; });
    window.show();
    const struct {
        const char* text;
        float size;
        Color color;
        bool border;
    } shapes[] = {{"H", 20, {255, 255, 0, 0}, false},          {"HHHHHHHHHHHHHH", 24, {255, 0, 255, 0}, false},
                  {"II", 32, {255, 0, 0, 255}, true},          {"HxH", 16, {255, 255, 255, 0}, false},
                  {"WWWWWWWWW", 28, {255, 0, 255, 255}, false}, {"o", 40, {255, 255, 128, 0}, false}};
    std::vector<DanmakuItem> comments;
    for (const auto& shape : shapes) {
        DanmakuItem comment;
        comment.Id = std::to_string(comments.size());
        comment.Text = shape.text;
        comment.Mode = DanmakuMode::Top;
        comment.StartMs = 1000;
        comment.IsFixedFontSize = true;
        comment.FontSize = shape.size;
        comment.TextColor = shape.color;
        comment.HasBorder = shape.border;
        comments.push_back(comment);
    }
    DanmakuStyle style;
    style.Opacity = 1.0;
    style.FontFamily = "DejaVu Sans";
    view.ApplyStyle(style);
    view.Redraw(comments, 1000);
    view.Engine()->RunPending();
    const QImage frame = window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(frame.size(), QSize(600, 400));
    std::vector<Sprite> sprites;
    view.Engine()->Renderer()->Collect(sprites);
    ASSERT_EQ(sprites.size(), std::size(shapes));
    for (const auto& sprite : sprites) {
        auto bitmap = std::dynamic_pointer_cast<const ImageBitmap>(sprite.Bitmap);
        ASSERT_NE(bitmap, nullptr);
        const QImage picture = bitmap->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int left = static_cast<int>(std::round(sprite.X)), top = static_cast<int>(std::round(sprite.Y));
        int differing = 0, lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                ASSERT_TRUE(frame.rect().contains(left + x, top + y));
                const QRgb want = picture.pixel(x, y), got = frame.pixel(left + x, top + y);
                lit += qAlpha(want) > 128;
                differing += std::abs(qRed(want) - qRed(got)) > 2 || std::abs(qGreen(want) - qGreen(got)) > 2 ||
                             std::abs(qBlue(want) - qBlue(got)) > 2;
            }
        EXPECT_GT(lit, 20);
        EXPECT_EQ(differing, 0) << "at " << left << "," << top;
    }
}

DanmakuItem Rolling(std::string id, std::uint32_t ms) {
    DanmakuItem comment;
    comment.Id = std::move(id);
    comment.Text = "HHHH";
    comment.StartMs = ms;
    comment.Mode = DanmakuMode::Rolling;
    comment.FontSize = 25;
    comment.TextColor = {255, 255, 255, 255};
    return comment;
}

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A square of one colour, for a change in another part of the window.
class Patch : public QQuickItem {
public:
    explicit Patch(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }
    void SetColor(QColor color) {
        _color = color;
        update();
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode;
        node->setRect(boundingRect());
        node->setColor(_color);
        return node;
    }

private:
    QColor _color = Qt::blue;
};

// A frame that repaints only a part of the window (something under a standing comment, or beside
// it) shows the same pixels as a frame drawn whole: the comments are drawn over what was repainted
// under them, and not drawn again where the window's pixels were kept (a translucent comment
// drawn twice over itself would show darker and brighter).
TEST_F(DanmakuViewTest, APartlyRepaintedFrameShowsWhatAWholeOneDoes) {
    TopCommentWindow shown([](DanmakuItem& comment) {
        comment.FontSize = 30;
        comment.TextColor = {255, 255, 0, 0};
    });
    auto& window = shown.window;
    DanmakuStyle style;
    style.Opacity = 0.5;
    style.FontFamily = "DejaVu Sans";
    shown.view.ApplyStyle(style);
    shown.view.Pause();
    // Under the comment (a paused video's picture that changes) and beside it (a button).
    Patch under(window.contentItem());
    under.setZ(-1);
    under.setPosition(QPointF(185, 5));  // the comment's middle, from above it
    under.setSize(QSizeF(30, 40));
    Patch beside(window.contentItem());
    beside.setPosition(QPointF(10, 150));
    beside.setSize(QSizeF(30, 30));
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    ASSERT_TRUE(WaitFor([&] { return frames >= 1; }));
    QCoreApplication::processEvents();
    // What the window shows: the offscreen screen reads the window's own pixels, which a frame
    // repaints only where something changed.
    auto shownPixels = [&] { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    std::vector<Sprite> sprites;
    shown.view.Engine()->Renderer()->Collect(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    auto bitmap = std::dynamic_pointer_cast<const ImageBitmap>(sprites[0].Bitmap);
    ASSERT_NE(bitmap, nullptr);
    const QImage picture = bitmap->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint at(static_cast<int>(std::round(sprites[0].X)), static_cast<int>(std::round(sprites[0].Y)));
    // Over the black of the window (outside both squares) a premultiplied pixel is what shows.
    auto differingOverBlack = [&](const QImage& frame, int& lit) {
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QPoint p = at + QPoint(x, y);
                if (!frame.rect().contains(p) || under.contains(under.mapFromItem(window.contentItem(), p)) ||
                    beside.contains(beside.mapFromItem(window.contentItem(), p)))
                    continue;
                const QRgb want = picture.pixel(x, y), got = frame.pixel(p);
                lit += qRed(want) > 60;
                differing += std::abs(qRed(want) - qRed(got)) > 2 || std::abs(qGreen(want) - qGreen(got)) > 2 ||
                             std::abs(qBlue(want) - qBlue(got)) > 2;
            }
        return differing;
    };
    int lit = 0;
    ASSERT_EQ(differingOverBlack(shownPixels(), lit), 0);
    ASSERT_GT(lit, 30);
    const struct {
        Patch* patch;
        QColor color;
    } changes[] = {{&beside, Qt::green}, {&under, Qt::green}, {&under, Qt::white}, {&beside, Qt::blue}};
    for (const auto& change : changes) {
        SCOPED_TRACE((change.patch == &under ? "under " : "beside ") + change.color.name().toStdString());
        const int seen = frames;
        change.patch->SetColor(change.color);
        ASSERT_TRUE(WaitFor([&] { return frames > seen; }));
        QCoreApplication::processEvents();
        const QImage live = shownPixels();
        EXPECT_EQ(live.pixel(change.patch->position().toPoint() + QPoint(1, 1)), change.color.rgb());
        int ignored = 0;
        EXPECT_EQ(differingOverBlack(live, ignored), 0);
        // Over the square under it the comment still shows.
        int over = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x) over += live.pixel(185 + x, 5 + y) != live.pixel(186, 6);
        EXPECT_GT(over, 20);
    }
}

// The highest alpha in a comment's picture.
int TopAlpha(const RenderItem& item) {
    auto bitmap = std::dynamic_pointer_cast<const ImageBitmap>(item.Bitmap);
    int top = 0;
    if (bitmap)
        for (int y = 0; y < bitmap->Image.height(); ++y)
            for (int x = 0; x < bitmap->Image.width(); ++x) top = std::max(top, qAlpha(bitmap->Image.pixel(x, y)));
    return top;
}

// Made with its parent (as code does, not QML), the view still animates at every frame of its window.
TEST_F(DanmakuViewTest, ViewMadeWithAParentAnimatesOnItsOwn) {
    QQuickWindow window;
    window.resize(400, 200);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(400, 200));
    window.show();
    view.ApplyStyle(DanmakuStyle{});
    view.Redraw({Rolling("1", 500)}, 1000);
    ASSERT_TRUE(WaitFor([&] { return view.Engine()->Renderer()->ItemCount() == 1; }));
    // No more times and no update() from here on: only the frame swaps drive it.
    EXPECT_TRUE(WaitFor([&] {
        auto items = view.Engine()->Renderer()->Items(0);
        return !items.empty() && items.front().X < 400 - 20;
    }));
}

// While the video draws its frames the comments move in those and the view asks for none of its
// own; paused, it asks for none at all.
TEST_F(DanmakuViewTest, CommentsMoveInTheVideosFramesAndAddNone) {
    QQuickWindow window;
    window.resize(400, 200);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(400, 200));
    window.show();
    DanmakuStyle slow;
    slow.Speed = 0.2;  // 0.02 px/ms: on screen for 20 s, however loaded the machine
    view.ApplyStyle(slow);
    view.Redraw({Rolling("1", 500)}, 1000);
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    ASSERT_TRUE(WaitFor([&] { return frames > 10; }));  // moving on frames of its own

    // The video's 30 frames a second: the window draws those and no more.
    auto x = [&] { return view.Engine()->Renderer()->Items(0).front().X; };
    const float before = x();
    frames = 0;
    int followed = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        view.followFrame();
        ++followed;
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < 33) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_LE(frames, followed + 3);
    EXPECT_LT(x(), before);

    // Paused: still, and no frames asked for.
    view.Pause();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    frames = 0;
    const float paused = x();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LE(frames, 1);
    EXPECT_FLOAT_EQ(x(), paused);
}

// A new time and the comments it lays out ask for no frame of their own while the video draws its
// frames (each would draw the whole window again): they show in the video's next frame. Paused, the
// comments laid out ask for their frame themselves.
TEST_F(DanmakuViewTest, NewTimesAndCommentsWaitForTheVideosNextFrame) {
    QQuickWindow window;
    window.resize(400, 200);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(400, 200));
    window.show();
    DanmakuStyle slow;
    slow.Speed = 0.2;
    view.ApplyStyle(slow);
    std::vector<DanmakuItem> comments;
    for (std::uint32_t i = 0; i < 40; ++i) comments.push_back(Rolling(std::to_string(i), 1000 + i * 100));
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    view.Redraw(comments, 900);
    ASSERT_TRUE(WaitFor([&] { return frames >= 1; }));

    // The video at 30 frames a second, the player's clock at 20 ticks a second with a comment due
    // at every other tick.
    int followed = 0, ticks = 0;
    QTimer video, clock;
    QObject::connect(&video, &QTimer::timeout, [&] {
        view.followFrame();
        ++followed;
    });
    QObject::connect(&clock, &QTimer::timeout, [&] { view.UpdateTime(static_cast<std::uint32_t>(1000 + ++ticks * 50)); });
    video.start(33);
    ASSERT_TRUE(WaitFor([&] { return followed >= 1; }));
    frames = 0;
    followed = 0;
    clock.start(50);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 40; }));
    clock.stop();
    const int laidOut = static_cast<int>(view.Engine()->Renderer()->ItemCount());
    EXPECT_GE(laidOut, 5);  // six rows: the rest find none
    EXPECT_LE(frames, followed + 3);
    // Every comment laid out shows in a frame of the video.
    ASSERT_TRUE(WaitFor([&] {
        const auto items = view.Engine()->Renderer()->Items(0);
        return std::all_of(items.begin(), items.end(), [](const RenderItem& r) { return r.IsStarted; });
    }));
    video.stop();

    // Paused over a video that draws no more: a comment laid out asks for its own frame and shows.
    view.Pause();
    view.Redraw({Rolling("late", 9000)}, 9000);
    EXPECT_TRUE(WaitFor([&] {
        const auto items = view.Engine()->Renderer()->Items(0);
        return items.size() == 1 && items.front().IsStarted;
    }));
}

// Comments laid out for the video's next frame, and the video pauses before it: the pause shows them.
TEST_F(DanmakuViewTest, APauseShowsTheCommentsLaidOutForTheNextFrame) {
    QQuickWindow window;
    window.resize(400, 200);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(400, 200));
    double now = 1000;
    view.SetClock([&] { return now; });
    view.SetThreaded(false);
    window.show();
    view.ApplyStyle(DanmakuStyle{});
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++frames; }, Qt::DirectConnection);
    view.Redraw({Rolling("1", 2000)}, 1000);
    view.followFrame();
    ASSERT_TRUE(WaitFor([&] { return frames >= 1; }));
    view.UpdateTime(2000);
    view.Engine()->RunPending();
    QCoreApplication::processEvents();  // the laid-out comment's request for a frame: the video's next one
    ASSERT_EQ(view.Engine()->Renderer()->ItemCount(), 1u);
    EXPECT_FALSE(view.Engine()->Renderer()->Items(0).front().IsStarted);
    view.Pause();
    EXPECT_TRUE(WaitFor([&] { return view.Engine()->Renderer()->Items(0).front().IsStarted; }));
}

// Paused, then a jump back or far ahead: the engine re-seeks and the comments stay still.
TEST_F(DanmakuViewTest, APausedViewStaysPausedAfterASeek) {
    for (std::uint32_t to : {2000u, 60000u}) {
        SCOPED_TRACE(to);
        QQuickWindow window;
        window.resize(400, 200);
        DanmakuView view(window.contentItem());
        view.setSize(QSizeF(400, 200));
        view.SetThreaded(false);
        view.ApplyStyle(DanmakuStyle{});
        view.Redraw({Rolling("1", 1000), Rolling("2", 2000), Rolling("3", 20000), Rolling("4", 60000)}, 20000);
        view.Engine()->RunPending();
        view.Pause();
        view.UpdateTime(to);
        view.Engine()->RunPending();
        EXPECT_EQ(view.Engine()->LastTime(), to);
        EXPECT_TRUE(view.Engine()->Renderer()->IsPaused());
        view.Resume();
        EXPECT_FALSE(view.Engine()->Renderer()->IsPaused());
    }
}

// A shown 1000 x 300 window whose view holds one rolling comment laid out in the given style.
struct OneRollingComment {
    explicit OneRollingComment(const DanmakuStyle& style) {
        window.resize(1000, 300);
        view.setSize(QSizeF(1000, 300));
        view.SetThreaded(false);
        window.show();
        view.ApplyStyle(style);
        view.Redraw({Rolling("1", 500)}, 1000);
        view.Engine()->RunPending();
    }
    QQuickWindow window;
    DanmakuView view{window.contentItem()};
};

// Closing the options takes the new style over, and the comments already shown take it too, in the
// next frame.
TEST_F(DanmakuViewTest, ANewStyleReachesTheCommentsOnScreen) {
    DanmakuStyle faint;
    faint.Opacity = 0.3;
    OneRollingComment one(faint);
    auto& view = one.view;
    auto* renderer = view.Engine()->Renderer();
    ASSERT_EQ(renderer->ItemCount(0), 1u);
    EXPECT_LT(TopAlpha(renderer->Items(0).front()), 160);  // text and outline at 0.3 each
    const float height = renderer->Items(0).front().Height;

    DanmakuStyle bold = faint;
    bold.Opacity = 1.0;
    bold.FontScale = faint.FontScale * 2;
    view.ApplyStyle(bold);
    ASSERT_TRUE(WaitFor([&] { return view.RestyleCount() == 1; }));
    ASSERT_EQ(renderer->ItemCount(0), 1u);
    EXPECT_EQ(TopAlpha(renderer->Items(0).front()), 255);
    EXPECT_GT(renderer->Items(0).front().Height, height * 1.5);
}

// A slider's ticks before a frame cost one restyle of the comments on screen, in the last tick's style.
TEST_F(DanmakuViewTest, StylesBeforeAFrameRestyleOnceInTheLastStyle) {
    DanmakuStyle style;
    style.Opacity = 1.0;
    OneRollingComment one(style);
    auto& view = one.view;
    auto* renderer = view.Engine()->Renderer();
    ASSERT_EQ(renderer->ItemCount(0), 1u);
    ASSERT_EQ(TopAlpha(renderer->Items(0).front()), 255);
    const auto shown = renderer->Items(0).front().Bitmap;

    for (double opacity : {0.9, 0.7, 0.5, 0.3, 0.95, 0.2}) {
        style.Opacity = opacity;
        view.ApplyStyle(style);
    }
    EXPECT_EQ(view.RestyleCount(), 0u);  // the ticks themselves paint nothing
    EXPECT_EQ(renderer->Items(0).front().Bitmap, shown);
    ASSERT_TRUE(WaitFor([&] { return view.RestyleCount() > 0; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view.RestyleCount(), 1u);
    ASSERT_EQ(renderer->ItemCount(0), 1u);
    EXPECT_LT(TopAlpha(renderer->Items(0).front()), 110);  // 0.2, not an earlier tick

    // A style that changes no look (the speed) restyles nothing.
    style.Speed = 2;
    view.ApplyStyle(style);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view.RestyleCount(), 1u);
}

// The engine writes its lines to the program's log.
TEST_F(DanmakuViewTest, EngineLinesGoToTheProgramsLog) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("%v");
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("program", sink));
    {
        QQuickWindow window;
        DanmakuView view(window.contentItem());
        view.setSize(QSizeF(400, 200));
        view.SetThreaded(false);
        view.Redraw({}, 0);
        view.Redraw({}, 0);
    }
    spdlog::set_default_logger(previous);
    EngineLog::SetLogger(nullptr);
    const std::string text = out.str();
    EXPECT_NE(text.find("[Danmaku] DanmakuRenderer.cpp("), std::string::npos) << text;
    EXPECT_NE(text.find("(): DanmakuRender is created"), std::string::npos) << text;
    EXPECT_NE(text.find("(): RudazorOrizeDododo is created"), std::string::npos) << text;
    EXPECT_NE(text.find("(): RudazorOrizeDododo is closed"), std::string::npos) << text;
    EXPECT_NE(text.find("(): DanmakuRender is closed"), std::string::npos) << text;
}

}  // namespace
}  // namespace rz::danmaku
