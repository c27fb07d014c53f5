#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <vector>

#include "platform/TerminationSignals.h"

namespace {

using rz::platform::TerminationSignals;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "rz_platform_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void (*HandlerOf(int number))(int) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    return action.sa_handler;
}

// Each signal reaches the event loop as `received` and the process lives on; once the object goes,
// the signals have their default action again.
TEST(TerminationSignalsTest, SignalsArriveInTheEventLoopAndTheDefaultComesBack) {
    EnsureApplication();
    {
        TerminationSignals handled;
        EXPECT_THROW(TerminationSignals second, std::logic_error);
        std::vector<int> received;
        QObject::connect(&handled, &TerminationSignals::received, [&](int number) { received.push_back(number); });
        for (int number : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(RunUntil([&] { return received.size() == 3; }));
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    }
    for (int number : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(HandlerOf(number), SIG_DFL) << number;
}

// A storm of signals while the loop does not run fills the pipe: the handler drops what does not
// fit instead of blocking (a blocking write would hang the storm, which runs on a thread of its own
// and must end while nothing reads the pipe), and once the loop runs it still hears the signals,
// the storm's and a later one.
TEST(TerminationSignalsTest, AFullPipeNeverBlocksTheHandler) {
    EnsureApplication();
    TerminationSignals handled;
    std::vector<int> received;
    QObject::connect(&handled, &TerminationSignals::received, [&](int number) { received.push_back(number); });
    constexpr int kStorm = 100000;
    // A signal that raise() sends goes to the thread that raises it: the storm's handlers run there.
    auto storm = std::async(std::launch::async, [] {
        for (int i = 0; i < kStorm; ++i) ::raise(SIGTERM);
    });
    if (storm.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the handler blocked on the full pipe";
        // Reading the pipe frees the storm, so that the test ends.
        RunUntil([&] { return storm.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return;
    }
    // One wake-up reads the pipe empty: what the storm left there, as far as it fitted.
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    EXPECT_LT(received.size(), static_cast<std::size_t>(kStorm)) << "nothing was dropped: the pipe never filled";
    EXPECT_EQ(std::count(received.begin(), received.end(), SIGTERM), static_cast<std::ptrdiff_t>(received.size()));
    ASSERT_EQ(::raise(SIGHUP), 0);
    ASSERT_TRUE(RunUntil([&] { return !received.empty() && received.back() == SIGHUP; }));
}

}  // namespace
