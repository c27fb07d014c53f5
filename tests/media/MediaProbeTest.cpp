#include <gtest/gtest.h>

#include "MediaFixtures.h"
#include "media/MediaProbe.h"
#include "support/TempHome.h"

namespace rz::media::test {
namespace {

TEST(MediaProbe, AVideoTellsItsLength) {
    auto length = MediaProbe::Duration(FixtureVideo());
    ASSERT_TRUE(length.has_value());
    EXPECT_NEAR(*length, 3.0, 0.2);
}

TEST(MediaProbe, WhatHoldsNoMediaTellsNothing) {
    rz::test::TempDir dir;
    rz::test::WriteFile(dir.Path() / "notes.mkv", "not a video at all");
    rz::test::WriteFile(dir.Path() / "empty.mp4", "");
    EXPECT_FALSE(MediaProbe::Duration(dir.Path() / "notes.mkv"));
    EXPECT_FALSE(MediaProbe::Duration(dir.Path() / "empty.mp4"));
    EXPECT_FALSE(MediaProbe::Duration(dir.Path() / "missing.mp4"));
    EXPECT_FALSE(MediaProbe::Duration(dir.Path())) << "a folder";
}

}  // namespace
}  // namespace rz::media::test
