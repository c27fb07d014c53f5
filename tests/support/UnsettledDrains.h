#pragma once

#include <atomic>

namespace rz::test {

// The DrainEvents calls that gave up since the last take. Every test program's listener
// (CrashReport.cpp) takes them as a test ends and fails that test: a test does not pass with work
// it left running.
inline std::atomic<int>& UnsettledDrains() {
    static std::atomic<int> count{0};
    return count;
}
inline int TakeUnsettledDrains() { return UnsettledDrains().exchange(0); }

}  // namespace rz::test
