// Runs the reply parser over every file of the given folders. Each input is placed so that it ends
// right at a page that cannot be read: a parser that reads past the end crashes instead of reading
// neighbouring heap bytes unnoticed. Every allocation is counted, so the target can check the
// memory a reply costs.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Feeds the regular files of each folder on the command line to LLVMFuzzerTestOneInput, in path
// order within a folder, and stops with exit code 2 when a folder cannot be read, a buffer cannot
// be mapped or no file was found. Meanwhile the replaced operators new and delete keep a live byte
// count and its peak in shared atomics. RzFuzzMarkMemory sets the starting point and
// RzFuzzPeakMemorySinceMark reports the growth above it, so the mark has to come first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_baseline{0};

void* Counted(void* p) {
    if (!p) throw std::bad_alloc();
    // The block's usable size is counted, not the size asked for. Release can query the same
    // figure from the pointer alone, so additions and subtractions balance without a stored size.
    const std::size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another has stored one at least as high. With 100 bytes live, a peak of 120 and a new block
    // of 50, now is 150 and becomes the peak.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    // The size must be read before free, while the block still belongs to the program.
    g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return Counted(std::malloc(n ? n : 1)); }
// The size is rounded up to a multiple of the alignment, as aligned_alloc asks in C11: 100 bytes
// at alignment 64 give 163 & ~63 = 128.
void* operator new(std::size_t n, std::align_val_t a) {
    return Counted(std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) &
                                                                       ~(static_cast<std::size_t>(a) - 1)));
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
// Every form of delete can end in Release, because malloc and aligned_alloc blocks are both
// returned with free.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

extern "C" void RzFuzzMarkMemory() {
    g_baseline = g_live.load();
    // The peak drops back to the current level, so an earlier, higher peak does not count towards
    // the next measurement.
    g_peak = g_baseline.load();
}

extern "C" std::size_t RzFuzzPeakMemorySinceMark() { return g_peak.load() - g_baseline.load(); }

namespace {

// Copies the input in front of an inaccessible page and runs the parser on it.
bool RunGuarded(const std::vector<std::uint8_t>& input) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 5000 bytes take 2 data pages; the guard begins at offset 8192 and the
    // input at 3192. An empty input still gets one data page, and its start is the guard itself.
    const std::size_t dataPages = std::max<std::size_t>(1, (input.size() + page - 1) / page);
    const std::size_t total = (dataPages + 1) * page;
    // Mapped memory bypasses operator new, so this copy does not show up in the counters.
    void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    auto* base = static_cast<std::uint8_t*>(mapped);
    std::uint8_t* guard = base + dataPages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        munmap(mapped, total);
        return false;
    }
    std::uint8_t* start = guard - input.size();
    if (!input.empty()) std::memcpy(start, input.data(), input.size());
    LLVMFuzzerTestOneInput(start, input.size());
    munmap(mapped, total);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder...\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
            if (entry.is_regular_file()) files.push_back(entry.path());
        if (error) {
            std::fprintf(stderr, "cannot read %s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
        // Directory iteration has no specified order; sorting makes runs repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::printf("%s\n", file.filename().c_str());
            // Flushed before parsing, so that after a crash the last name printed is the input
            // that caused it.
            std::fflush(stdout);
            if (!RunGuarded(input)) {
                std::fprintf(stderr, "cannot map a buffer for %s\n", file.c_str());
                return 2;
            }
            ++count;
        }
    }
    // A run that parsed nothing must not pass as a success.
    if (count == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 2;
    }
    std::printf("%d inputs parsed\n", count);
    return 0;
}
