/*
 * Checks that a Result holds either a value or a non-empty list of errors, and that errors nest
 * their causes, which ToString and the exception's text spell out.
 */
#include "core/Result.h"

#include <gtest/gtest.h>

namespace rz::core {
namespace {

TEST(ResultTest, SuccessAndFailure) {
    auto ok = Result<int>::Ok(5);
    EXPECT_TRUE(ok.IsSuccess());
    EXPECT_EQ(ok.Value(), 5);
    EXPECT_TRUE(ok.Errors().empty());

    Error cause("Mpv | set volume failed", -4);
    auto failed = Result<int>::Fail(Error("Mpv interop failed").CausedBy(cause));
    EXPECT_TRUE(failed.IsFailed());
    EXPECT_EQ(failed.ValueOr(7), 7);
    ASSERT_EQ(failed.Errors().size(), 1u);
    EXPECT_EQ(failed.Errors()[0].Reasons.at(0).Code, -4);
    // The text shows the outer message alone; the cause and its code stay reachable through
    // Reasons.
    EXPECT_EQ(failed.ErrorText(), "Mpv interop failed");
    EXPECT_THROW(failed.Value(), ResultException);
}

TEST(ResultTest, ErrorTextShowsCauseChain) {
    Error e("outer");
    e.CausedBy(Error("middle", 3).CausedBy(Error("inner")));
    // Each level of cause is indented by two more spaces, and a code shows only where one was
    // given: middle has 3, inner has none.
    EXPECT_EQ(e.ToString(), "outer\n  middle (code 3)\n    inner");
    try {
        Result<void>::Fail(e).ThrowIfFailed();
        FAIL();
    } catch (const ResultException& ex) {
        EXPECT_EQ(std::string(ex.what()), e.ToString());
        EXPECT_EQ(ex.Errors().size(), 1u);
    }
}

TEST(ResultTest, VoidResultAndEmptyErrorList) {
    EXPECT_TRUE(Result<void>::Ok().IsSuccess());
    EXPECT_THROW(Result<void>::Fail(std::vector<Error>{}), std::invalid_argument);
    EXPECT_THROW(Result<int>::Fail(std::vector<Error>{}), std::invalid_argument);
}

}  // namespace
}  // namespace rz::core
