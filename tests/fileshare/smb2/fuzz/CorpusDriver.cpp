// Runs the reply parser over every file of the given folders. Each input is placed so that it ends
// right at a page that cannot be read: a parser that reads past the end crashes instead of reading
// neighbouring heap bytes unnoticed.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Copies the input in front of an inaccessible page and runs the parser on it.
bool RunGuarded(const std::vector<std::uint8_t>& input) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = std::max<std::size_t>(1, (input.size() + page - 1) / page);
    const std::size_t total = (dataPages + 1) * page;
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
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::printf("%s\n", file.filename().c_str());
            std::fflush(stdout);
            if (!RunGuarded(input)) {
                std::fprintf(stderr, "cannot map a buffer for %s\n", file.c_str());
                return 2;
            }
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "no corpus files found\n");
        return 2;
    }
    std::printf("%d inputs parsed\n", count);
    return 0;
}
