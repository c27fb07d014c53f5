#pragma once

// For tests that need a peer (Samba, Apache, dbus-daemon, ...) that cannot start on this machine.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace rz::test {

// Whether the tests run under CI (CI=true), where every peer must start.
inline bool IsCi() {
    const char* value = std::getenv("CI");
    return value && (std::string_view(value) == "true" || std::string_view(value) == "1");
}

// The running test's name, for messages; empty outside a test.
inline std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

}  // namespace rz::test

// Ends the current test (or its SetUp) because a peer cannot start: a failure under CI, elsewhere a
// skip whose reason is also printed on stderr (the brief output hides skip messages).
#define RZ_PEER_UNAVAILABLE(reason)                                                                        \
    do {                                                                                                   \
        const std::string rzPeerReason_ = (reason);                                                        \
        if (::rz::test::IsCi()) FAIL() << "A test peer cannot start under CI: " << rzPeerReason_;          \
        std::fprintf(stderr, "[  SKIPPED ] %s: %s\n", ::rz::test::CurrentTestName().c_str(),               \
                     rzPeerReason_.c_str());                                                               \
        GTEST_SKIP() << rzPeerReason_;                                                                     \
    } while (false)
