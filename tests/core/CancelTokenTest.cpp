/*
 * Checks that cancelling a source runs the callbacks still registered on its token, once, and that
 * ending a registration waits for a callback in progress.
 */
#include "core/CancelToken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace rz::core {
namespace {

TEST(CancelTokenTest, CallbacksRunOnceAndDroppedRegistrationsDoNot) {
    CancelSource source;
    auto token = source.Token();
    int kept = 0, dropped = 0;
    // The returned registration keeps the callback alive, so it must be held; the next one ends
    // with its block and never runs.
    auto keep = token.OnCancel([&] { ++kept; });
    { auto drop = token.OnCancel([&] { ++dropped; }); }
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    source.Cancel();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceled);

    int late = 0;
    auto after = token.OnCancel([&] { ++late; });  // already cancelled: runs at once
    EXPECT_EQ(late, 1);
    // A default token belongs to no source.
    EXPECT_FALSE(CancelToken().CanBeCanceled());
}

TEST(CancelTokenTest, UnregisterWaitsForARunningCallback) {
    CancelSource source;
    std::atomic<bool> started{false}, finished{false};
    // The pointer lets reset() end the registration while the callback is still asleep.
    auto reg = std::make_unique<CancelRegistration>(source.Token().OnCancel([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow callback on purpose
        finished = true;
    }));
    std::thread canceller([&] { source.Cancel(); });
    while (!started) std::this_thread::yield();
    reg.reset();  // must wait for the callback
    EXPECT_TRUE(finished);
    canceller.join();
}

}  // namespace
}  // namespace rz::core
