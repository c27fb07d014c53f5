// Linked into every test program: a program that crashes says on standard error which test it was
// running and where it crashed. CTest runs the programs in GoogleTest's brief mode, which prints
// nothing of a test that passes, and the buffered standard output of a pipe is lost with the
// process, so a crash would otherwise show nothing but its signal. The process then ends as it
// would have (its signal, its core). Left out under a sanitizer, whose own report is better.
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

#include "UnsettledDrains.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

char g_running[768] = "(no test started)";
// A crash that overflowed the stack is reported on a stack of its own.
alignas(16) char g_stack[256 * 1024];

void Write(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

const char* NameOf(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "a signal";
    }
}

void OnCrash(int signal) {
    // Only what a signal handler may call: write(2) and the unwinder, loaded before any crash.
    Write("\n*** ");
    Write(NameOf(signal));
    Write(" in ");
    Write(g_running);
    Write("; the stack:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // SA_RESETHAND gave the signal its default action back: raised again, it ends the process.
    ::raise(signal);
}

class RunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::snprintf(g_running, sizeof g_running, "%s.%s", info.test_suite_name(), info.name());
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (const int unsettled = rz::test::TakeUnsettledDrains())
            ADD_FAILURE() << unsettled << " DrainEvents call(s) gave up with work still running (see standard error)";
        std::snprintf(g_running, sizeof g_running, "the end of %s.%s", info.test_suite_name(), info.name());
    }
};

[[maybe_unused]] const bool g_installed = [] {
    void* warm[1];
    backtrace(warm, 1);
    stack_t stack{};
    stack.ss_sp = g_stack;
    stack.ss_size = sizeof g_stack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
    return true;
}();

}  // namespace
#endif
