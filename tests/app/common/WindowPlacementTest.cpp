#include <gtest/gtest.h>

#include "app/common/WindowPlacement.h"

namespace rz::app {
namespace {

struct PlacementCase {
    const char* Name;
    QPoint Saved;
    double Width, Height, Scale;
    QRect Bounds, Work;
    QRect Expected;
    double MaxPageWidth;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, RenderRect) {
    const auto& c = GetParam();
    auto r = GetRenderRect(c.Saved, c.Width, c.Height, c.Scale, c.Bounds, c.Work);
    EXPECT_EQ(r.Rect, c.Expected) << c.Name;
    EXPECT_DOUBLE_EQ(r.MaxPageWidth, c.MaxPageWidth) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"first start centred", {0, 0}, 1120, 740, 1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040},
                      {400, 150, 1120, 740}, 1846},
        PlacementCase{"scaled and clipped to the work area", {0, 0}, 1120, 740, 1.5, {0, 0, 1920, 1080},
                      {0, 0, 1920, 1040}, {120, 10, 1680, 1020}, 1920 / 1.5 - 74},
        PlacementCase{"wide display uses the 16:9 width of its height", {100, 80}, 1120, 740, 1,
                      {0, 0, 2560, 1080}, {0, 0, 2560, 1040}, {100, 80, 1120, 740}, 1846},
        PlacementCase{"saved position left of the work area is centred", {-50, 300}, 800, 600, 1,
                      {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {560, 220, 800, 600}, 1846},
        PlacementCase{"saved position kept", {30, 40}, 1000, 700, 1, {0, 0, 1366, 768}, {0, 0, 1366, 740},
                      {30, 40, 1000, 700}, 1365.0 - 74},
        PlacementCase{"a display narrower than the window gets a window as wide as its work area", {0, 0}, 1120, 740,
                      1, {0, 0, 640, 480}, {0, 0, 640, 480}, {0, 10, 640, 460}, 853 - 74}));

TEST(PlacementTest, TinySizesAreNeverStored) {
    EXPECT_TRUE(IsStorableSize(640, 480));
    EXPECT_FALSE(IsStorableSize(639, 800));
    EXPECT_FALSE(IsStorableSize(1000, 479));
}

// The player window's placement: the saved size at the display's scale 1.
TEST(PlacementTest, PlayerWindowRect) {
    auto place = [](const QRect& work, QPoint saved) { return GetRenderRect(saved, 1120, 740, 1.0, work, work).Rect; };
    QRect work(0, 0, 1920, 1040);
    EXPECT_EQ(place(work, {}), QRect(400, 150, 1120, 740));
    EXPECT_EQ(place(work, QPoint(100, 80)), QRect(100, 80, 1120, 740));
    // The height is capped to the work area less 20, in the same unit.
    EXPECT_EQ(place(QRect(0, 0, 1280, 700), QPoint(0, 0)).height(), 680);
    // A display narrower than the window gets a window as wide as its work area.
    EXPECT_EQ(place(QRect(0, 0, 640, 480), {}), QRect(0, 10, 640, 460));
    // A position left of the work area does not count: centred on the work area, wherever it lies.
    EXPECT_EQ(place(QRect(100, 0, 1920, 1040), QPoint(50, 80)).topLeft(), QPoint(500, 150));
}

// With the window manager's frame: the window and its frame inside the work area, a saved size kept
// only where it fits, a saved place only where the whole framed window lies inside.
TEST(PlacementTest, TheFrameLiesInsideTheWorkAreaToo) {
    const QMargins frame(4, 24, 4, 4);
    const QRect small(0, 0, 640, 480), large(0, 0, 1920, 1040), right(1920, 0, 1280, 1024);
    struct Case {
        const char* Name;
        QPoint Saved;
        double Width, Height;
        QRect Work;
        QMargins Frame;
        QRect Expected;
    } cases[] = {
        {"fresh home on a small screen", {}, 1120, 740, small, frame, {4, 24, 632, 452}},
        {"place and size of a larger screen", {900, 600}, 1600, 1000, small, frame, {4, 24, 632, 452}},
        {"a place that runs off the right edge", {850, 100}, 1120, 740, large, frame, {400, 160, 1120, 740}},
        {"a place that runs off the bottom", {100, 400}, 1120, 740, large, frame, {400, 160, 1120, 740}},
        {"a place that fits is kept", {100, 80}, 1120, 740, large, frame, {100, 80, 1120, 740}},
        {"a title bar above the top is no place", {100, 10}, 1120, 740, large, frame, {400, 160, 1120, 740}},
        {"the second screen's own middle", {}, 800, 600, right, frame, {2160, 222, 800, 600}},
        {"no frame known: 20 pixels kept for it", {}, 1120, 740, small, {}, {0, 10, 640, 460}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto rect = GetRenderRect(c.Saved, c.Width, c.Height, 1.0, c.Work, c.Work, c.Frame).Rect;
        EXPECT_EQ(rect, c.Expected);
        if (!c.Frame.isNull()) { EXPECT_TRUE(c.Work.contains(rect.marginsAdded(c.Frame))); }
    }
}

TEST(PlacementTest, KeepInsideMovesAndCutsOnlyWhatDoesNotFit) {
    const QMargins frame(4, 24, 4, 4);
    const QRect work(0, 0, 640, 480);
    EXPECT_EQ(KeepInside({100, 100, 300, 200}, frame, work), QRect(100, 100, 300, 200));
    EXPECT_EQ(KeepInside({0, 10, 640, 460}, frame, work), QRect(4, 24, 632, 452));
    EXPECT_EQ(KeepInside({500, 400, 300, 200}, frame, work), QRect(336, 276, 300, 200));
    EXPECT_EQ(KeepInside({-200, -50, 300, 200}, frame, work), QRect(4, 24, 300, 200));
}

}  // namespace
}  // namespace rz::app
