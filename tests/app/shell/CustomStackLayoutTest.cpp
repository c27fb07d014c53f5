/*
 * Drives CustomStackLayout through Measure and Arrange with fixed-size items and checks which
 * indices are realised, the resulting extent and the stored rectangles. The
 * PersistentStackLayoutState passed to each call carries measured sizes from one Measure to the
 * next and hands the rectangles to Arrange, so Measure has to run first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/CustomStackLayout.h"

namespace rz::app {
namespace {

std::vector<int> MeasureOnce(CustomStackLayout& layout, PersistentStackLayoutState& state, int count, QRectF area,
                             QSizeF* result = nullptr) {
    // Records the indices in the order the layout asks for them, so back() is the last item
    // realised.
    std::vector<int> realized;
    auto size = layout.Measure(state, count, area, {400, 300}, [&](int i, QSizeF) {
        realized.push_back(i);
        return QSizeF(380, 50);
    });
    if (result) *result = size;
    return realized;
}

TEST(CustomStackLayoutTest, RealisesUpToOnePastTheVisibleEndAndEstimatesTheExtent) {
    CustomStackLayout layout;
    layout.Spacing = 10;
    PersistentStackLayoutState state;
    QSizeF size;
    // With no sizes known yet, the first pass goes as far as item 28.
    auto first = MeasureOnce(layout, state, 100, {0, 0, 400, 300}, &size);
    EXPECT_EQ(first.back(), 28);
    auto second = MeasureOnce(layout, state, 100, {0, 0, 400, 300}, &size);
    EXPECT_EQ(second.back(), 6);
    // The extent covers all 100 items: 100 * 50 + 99 * 10 = 5990. Item 6 starts at 6 * 60 = 360,
    // one past item 5, which starts at the visible end of 300.
    EXPECT_EQ(size, QSizeF(380, 5990));
    EXPECT_EQ(state.LayoutRects.at(6), QRectF(0, 360, 380, 50));
    EXPECT_EQ(state.ContentExtent, 380);
}

TEST(CustomStackLayoutTest, EmptyListMeasuresToNothingAndArrangesNothing) {
    CustomStackLayout layout;
    PersistentStackLayoutState state;
    QSizeF size;
    EXPECT_TRUE(MeasureOnce(layout, state, 0, {0, 0, 400, 300}, &size).empty());
    EXPECT_EQ(size, QSizeF(0, 0));
    int arranged = 0;
    layout.Arrange(&state, 0, [&](int, const QRectF&) { ++arranged; });
    layout.Arrange(nullptr, 5, [&](int, const QRectF&) { ++arranged; });
    EXPECT_EQ(arranged, 0);
}

TEST(CustomStackLayoutTest, ArrangeSkipsItemsThatNoLongerExist) {
    CustomStackLayout layout;
    PersistentStackLayoutState state;
    MeasureOnce(layout, state, 10, {0, 0, 400, 3000});
    std::vector<int> arranged;
    // The state still holds ten rectangles, but the smaller count wins and item 9 is left out.
    layout.Arrange(&state, 9, [&](int i, const QRectF&) { arranged.push_back(i); });
    ASSERT_EQ(arranged.size(), 9u);
    EXPECT_EQ(arranged.back(), 8);
}

TEST(CustomStackLayoutTest, HorizontalStacksWidths) {
    CustomStackLayout layout;
    layout.Orientation = Qt::Horizontal;
    layout.Spacing = 8;
    PersistentStackLayoutState state;
    auto size = layout.Measure(state, 3, {0, 0, 1000, 200}, {1000, 200}, [](int, QSizeF) { return QSizeF(100, 150); });
    // Three widths and two gaps: 3 * 100 + 2 * 8 = 316; item 2 starts at 2 * 108 = 216.
    EXPECT_EQ(size, QSizeF(316, 150));
    EXPECT_EQ(state.LayoutRects.at(2), QRectF(216, 0, 100, 150));
}

TEST(CustomStackLayoutTest, LastIndexEdgeCases) {
    // Casting NaN or an out-of-range double to int is undefined in C++, so these inputs need fixed
    // results.
    EXPECT_EQ(CustomStackLayout::LastIndex(std::numeric_limits<double>::quiet_NaN(), 0, 1), 0);
    EXPECT_EQ(CustomStackLayout::LastIndex(1e30, 0, 1), std::numeric_limits<int>::max());
    EXPECT_EQ(CustomStackLayout::LastIndex(-std::numeric_limits<double>::infinity(), 0, 1), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace rz::app
