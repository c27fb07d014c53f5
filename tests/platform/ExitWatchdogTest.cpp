#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/ExitWatchdog.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Runs `body` in a child process with the watchdog armed for `bound` and `code`; the child's exit
// code, or nothing when it had not ended within `wait` (it is killed then).
template <class F>
std::optional<int> RunArmed(std::chrono::milliseconds bound, int code, F body, std::chrono::milliseconds wait = 10s) {
    const pid_t child = ::fork();
    if (child == 0) {
        rz::platform::ArmExitWatchdog(bound, code);
        rz::platform::ArmExitWatchdog(bound * 100, code + 1);  // a second arming changes nothing
        ::_exit(body());
    }
    if (child < 0) return std::nullopt;
    int status = 0;
    for (auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

// A way out blocked for good (here in open() on a pipe nobody writes, as Qt's picture reader was)
// ends at the bound with the exit's code.
TEST(ExitWatchdogTest, AnExitHeldForGoodEndsAtTheBoundWithItsCode) {
    rz::test::TempHome home;
    const auto pipe = home.Path() / "icon.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const auto code = RunArmed(300ms, 7, [&] { return ::open(pipe.c_str(), O_RDONLY) >= 0 ? 1 : 2; });
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(code) << "the child was still held after 10 s";
    EXPECT_EQ(*code, 7);
    EXPECT_GE(took, 300ms);
}

// An exit that finishes before the bound keeps its own code.
TEST(ExitWatchdogTest, AnExitThatFinishesKeepsItsCode) {
    const auto code = RunArmed(5s, 7, [] { return 3; }, 4s);
    ASSERT_TRUE(code) << "the child did not end before the bound";
    EXPECT_EQ(*code, 3);
}

}  // namespace
