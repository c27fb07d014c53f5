/*
 * Checks the small helpers behind a storage item's display: the duration text, the clamped
 * progress value and the name taken from an SMB path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/files/MediaDuration.h"
#include "app/files/SmbStorageItemViewModel.h"

namespace rz::app::test {
namespace {

TEST(StorageItemDisplay, DurationTextShowsTotalHours) {
    struct Case {
        double Seconds;
        const char* Text;
    };
    // Zero, negative and NaN durations give no text. Fractions are cut, not rounded: 3725.9 is
    // 3600 + 120 + 5 and a rest, so "01:02:05". Hours do not wrap into days and may take three
    // digits.
    const Case cases[] = {{0, ""},
                          {-5, ""},
                          {std::numeric_limits<double>::quiet_NaN(), ""},
                          {59.99, "00:00:59"},
                          {3725.9, "01:02:05"},
                          {25 * 3600.0, "25:00:00"},
                          {100 * 3600.0 + 61, "100:01:01"}};
    for (const auto& c : cases) EXPECT_EQ(MediaDuration::GetDurationText(c.Seconds).toStdString(), c.Text) << c.Seconds;
}

TEST(StorageItemDisplay, SafeValueClampsProgress) {
    // NaN compares false with both bounds, so a plain clamp would hand it back unchanged. It has
    // to become 0.
    EXPECT_EQ(MediaDuration::GetSafeValue(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(MediaDuration::GetSafeValue(-1), 0);
    EXPECT_EQ(MediaDuration::GetSafeValue(150), 100);
    EXPECT_EQ(MediaDuration::GetSafeValue(std::numeric_limits<double>::infinity()), 100);
    EXPECT_EQ(MediaDuration::GetSafeValue(42.5), 42.5);
}

// Backslash and slash both separate, and a path without either is its own name.
TEST(StorageItemDisplay, SmbNameIsTheLastComponent) {
    EXPECT_EQ(SmbStorageItemViewModel::NameOf("Movies\\Series\\Episode 2.mkv"), "Episode 2.mkv");
    EXPECT_EQ(SmbStorageItemViewModel::NameOf("Movies"), "Movies");
    EXPECT_EQ(SmbStorageItemViewModel::NameOf("a/b"), "b");
}

}  // namespace
}  // namespace rz::app::test
