#include <signal.h>

#include <gtest/gtest.h>

namespace {

// A test program that crashes names the test it was running on standard error, where CTest's log
// keeps it (tests/support/CrashReport.cpp), and still ends by its signal.
TEST(CrashReportTest, ACrashNamesTheTestItWasRunning) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reports crashes itself";
#else
    // Forked as it runs: a child that runs the program again hears of no test (GoogleTest tells its
    // listeners nothing there).
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int signal : {SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(::raise(signal), ::testing::KilledBySignal(signal),
                    "\\*\\*\\* SIG(SEGV|ABRT) in CrashReportTest\\.ACrashNamesTheTestItWasRunning; the stack:")
            << signal;
    }
#endif
}

}  // namespace
