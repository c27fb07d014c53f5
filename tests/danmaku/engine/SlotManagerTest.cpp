/*
 * Checks how SlotManager hands out runs of rows: GetY finds the topmost free run for an owner and
 * Release gives it back by owner and first row. A run fits only if its start plus its height is
 * below the row count.
 */
#include <gtest/gtest.h>

#include <set>

#include "danmaku/engine/SlotManager.h"

namespace rz::danmaku {
namespace {

TEST(SlotManagerTest, HandsOutTopmostFreeRunsAndReusesReleasedOnes) {
    SlotManager slots(100);
    std::uint32_t y = 99;
    for (std::uint32_t owner : {1u, 2u, 3u}) {
        ASSERT_TRUE(slots.GetY(owner, 20, y));
        EXPECT_EQ(y, (owner - 1) * 20);
    }
    slots.Release(2, 20);
    ASSERT_TRUE(slots.GetY(4, 20, y));
    EXPECT_EQ(y, 20u);
}

TEST(SlotManagerTest, ARunMustEndBeforeTheLastRow) {
    SlotManager slots(100);
    std::uint32_t y = 0;
    ASSERT_TRUE(slots.GetY(1, 20, y));
    ASSERT_TRUE(slots.GetY(2, 20, y));
    EXPECT_FALSE(slots.GetY(3, 60, y));  // 40 + 60 is not below 100
    EXPECT_LE(y, 39u);
    // 40 + 59 = 99 is the tallest run that still fits here.
    ASSERT_TRUE(slots.GetY(4, 59, y));
    EXPECT_EQ(y, 40u);
}

TEST(SlotManagerTest, TooTallOrNoRows) {
    struct Case {
        std::int32_t rows;
        // Even a run of no height fails without rows, as 0 is not below 0.
        std::uint32_t height;
    } cases[] = {{100, 100}, {100, 101}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        SlotManager slots(c.rows);
        std::uint32_t y = 7;
        EXPECT_FALSE(slots.GetY(1, c.height, y));
        EXPECT_EQ(y, 0u);
    }
}

TEST(SlotManagerTest, ZeroHeightLeavesTheRowFree) {
    SlotManager slots(10);
    std::uint32_t y = 5;
    ASSERT_TRUE(slots.GetY(1, 0, y));
    EXPECT_EQ(y, 0u);
    ASSERT_TRUE(slots.GetY(2, 3, y));
    EXPECT_EQ(y, 0u);
}

TEST(SlotManagerTest, ReleaseOnlyByTheOwnerAndOnlyForCurrentRuns) {
    SlotManager slots(100);
    std::uint32_t y = 0;
    ASSERT_TRUE(slots.GetY(1, 50, y));
    slots.Release(2, 0);    // wrong owner
    slots.Release(1, 100);  // beyond the rows
    // Fails as long as owner 1 keeps rows 0 to 49, since 50 + 50 is not below 100.
    EXPECT_FALSE(slots.GetY(3, 50, y));
    // Setting the length drops the runs held, even when it stays the same.
    slots.UpdateLength(100);
    ASSERT_TRUE(slots.GetY(4, 50, y));
    EXPECT_EQ(y, 0u);
    slots.Release(1, 0);  // a run from before the resize
    EXPECT_FALSE(slots.GetY(5, 50, y));
    slots.Clear();
    EXPECT_TRUE(slots.GetY(6, 50, y));
}

TEST(SlotManagerTest, FallbackRowsStayInRangeAndVary) {
    SlotManager slots(100, 12345);
    std::uint32_t y = 0;
    ASSERT_TRUE(slots.GetY(1, 90, y));
    std::set<std::uint32_t> seen;
    for (std::uint32_t owner = 2; owner < 200; ++owner) {
        ASSERT_FALSE(slots.GetY(owner, 30, y));
        // A failed call still gives a row where the run would fit: at most 100 - 30 - 1 = 69.
        ASSERT_LE(y, 69u);
        seen.insert(y);
    }
    EXPECT_GT(seen.size(), 10u);
}

}  // namespace
}  // namespace rz::danmaku
