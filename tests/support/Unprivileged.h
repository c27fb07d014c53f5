#pragma once

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <utility>

namespace rz::test {

// Runs `check` as a user whom the permission bits bind: on a thread of its own that is the user
// nobody (65534) when the tests run as root, as CI runs them, and as the tests' own user otherwise.
// Linux keeps the user of each thread: the raw system calls change this thread's alone (glibc's
// wrappers would change every thread of the process), and it ends with the check. The folders on the
// way to what the check reads must let others through. Empty (with a failure) when the thread
// cannot become nobody.
template <class Check>
auto AsUnprivileged(Check check) -> std::optional<decltype(check())> {
    std::optional<decltype(check())> result;
    std::thread thread([&] {
        if (::geteuid() == 0) {
            constexpr long kNobody = 65534;
            if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, kNobody, kNobody, kNobody) != 0 ||
                ::syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0 || ::geteuid() != kNobody) {
                ADD_FAILURE() << "the check's thread cannot become the user nobody";
                return;
            }
        }
        result.emplace(check());
    });
    thread.join();
    return result;
}

}  // namespace rz::test
