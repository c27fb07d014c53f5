#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/ProcessMemory.h"

namespace rz::platform {
namespace {

// Not built under a sanitizer (scripts/test --sanitize), whose allocator stands in for glibc's heap.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// What a closed player leaves: a thread filled the heap with small blocks and freed them, all but a
// few spread among them (still in use elsewhere), so the freed runs cannot merge and malloc keeps
// their pages.
TEST(ProcessMemoryTest, FreedHeapPagesGoBackToTheSystem) {
    constexpr std::size_t kBlock = 4096, kBlocks = 16384, kKeepEvery = 64;  // 64 MB, 1 MB kept
    std::vector<void*> kept;
    std::thread worker([&] {
        std::vector<void*> blocks(kBlocks);
        for (auto& block : blocks) {
            auto* bytes = static_cast<volatile char*>(std::malloc(kBlock));
            for (std::size_t i = 0; i < kBlock; i += 512) bytes[i] = 1;
            block = const_cast<char*>(bytes);
        }
        for (std::size_t n = 0; n < kBlocks; ++n) {
            if (n % kKeepEvery == kKeepEvery - 1) kept.push_back(blocks[n]);
            else std::free(blocks[n]);
        }
    });
    worker.join();
    const long held = ResidentBytes();
    ProcessMemory::ReleaseFreedMemory();
    const long after = ResidentBytes();
    for (auto* block : kept) std::free(block);
    EXPECT_GT(held - after, 32L << 20) << "resident before " << (held >> 20) << " MB, after " << (after >> 20) << " MB";
}
#endif

}  // namespace
}  // namespace rz::platform
