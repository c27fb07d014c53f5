#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "danmaku/quick/DanmakuView.h"
#include "danmaku/quick/QtTextPainter.h"

namespace rz::danmaku {
namespace {

class DanmakuViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "rz_danmaku_quick_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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

TEST_F(DanmakuViewTest, DrawsATopCommentAtTheTopCentre) {
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(400, 200);
    DanmakuView view(window.contentItem());
    view.setSize(QSizeF(400, 200));
    view.SetThreaded(false);
    double now = 0;
    view.SetClock([&now] { return now; });
    window.show();

    DanmakuItem comment;
    comment.Id = "1";
    comment.Text = "HHHH";
    comment.Mode = DanmakuMode::Top;
    comment.FontSize = 30;
    comment.IsFixedFontSize = true;
    comment.HasOutline = false;
    comment.TextColor = {255, 255, 0, 0};
    DanmakuStyle style;
    style.Opacity = 1.0;
    style.FontFamily = "DejaVu Sans";
    view.ApplyStyle(style);
    view.Redraw({comment}, 1000);
    view.Engine()->RunPending();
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

}  // namespace
}  // namespace rz::danmaku
