#include <signal.h>

#include <gtest/gtest.h>

namespace {

// Not built under a sanitizer: there the sanitizer reports a crash itself and the program has no
// crash report (tests/support/CrashReport.cpp) to test.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A test program that crashes names the test it was running on standard error, where CTest's log
// keeps it, and still ends by its signal.
TEST(CrashReportTest, ACrashNamesTheTestItWasRunning) {
    // Forked as it runs: a child that runs the program again hears of no test (GoogleTest tells its
    // listeners nothing there).
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int signal : {SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(::raise(signal), ::testing::KilledBySignal(signal),
                    "\\*\\*\\* SIG(SEGV|ABRT) in CrashReportTest\\.ACrashNamesTheTestItWasRunning; the stack:")
            << signal;
    }
}
#endif

}  // namespace
