#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <signal.h>

#include <functional>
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

// A storm of signals while the loop is busy fills the pipe: the handler never blocks, and the loop
// still hears of them.
TEST(TerminationSignalsTest, AFullPipeNeverBlocksTheHandler) {
    EnsureApplication();
    TerminationSignals handled;
    int received = 0;
    QObject::connect(&handled, &TerminationSignals::received, [&](int) { ++received; });
    for (int i = 0; i < 100000; ++i) ::raise(SIGTERM);
    ASSERT_TRUE(RunUntil([&] { return received > 0; }));
    EXPECT_LE(received, 100000);
}

}  // namespace
