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
    // A position left of the work area does not count.
    EXPECT_EQ(place(QRect(100, 0, 1920, 1040), QPoint(50, 80)).topLeft(), QPoint(400, 150));
}

}  // namespace
}  // namespace rz::app
