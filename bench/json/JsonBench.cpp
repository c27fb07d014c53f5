// Reads a 10,000-item array of a wide record from bytes into structs and writes it back, timed against
// nlohmann-json's bare parse and dump of the same bytes in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WideItem.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of several runs, in seconds.
double Best(int runs, const std::function<void()>& body) {
    // Starts far above a real timing so the first run replaces it; with zero runs the body is not
    // called and 1e30 comes back.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        body();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;

    std::vector<bench::WideItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back(bench::MakeItem(i));
    const std::string bytes = rz::json::Write(items, rz::json::AppContract);

    // Sizes from each timed body are added here and printed at the end, so the results count as
    // used and the compiler cannot drop the work.
    std::size_t sink = 0;
    nlohmann::json dom;
    // The tree stays in dom after the timing because the dump below serializes it, so this step
    // has to come first.
    double parse = Best(runs, [&] {
        dom = nlohmann::json::parse(bytes);
        sink += dom.size();
    });
    double read = Best(runs, [&] {
        // The result is local to the body, so destroying it is timed along with the read.
        auto back = rz::json::Read<std::vector<bench::WideItem>>(bytes, rz::json::AppContract);
        sink += back.size();
    });
    std::string dumped;
    double dump = Best(runs, [&] {
        dumped = dom.dump(2);
        sink += dumped.size();
    });
    std::string written;
    double write = Best(runs, [&] {
        written = rz::json::Write(items, rz::json::AppContract);
        sink += written.size();
    });

    // The check runs outside the timings and compares the rewritten text, since WideItem defines
    // no equality operator.
    auto back = rz::json::Read<std::vector<bench::WideItem>>(bytes, rz::json::AppContract);
    bool same = back.size() == items.size() && rz::json::Write(back, rz::json::AppContract) == bytes;

    std::printf("items: %d, members per item: %zu, input: %.1f MiB, best of %d runs\n", count,
                rz::json::RecordInfoOf<bench::WideItem>().Fields.size(), bytes.size() / 1048576.0, runs);
    // Best returns seconds: 0.5 for 10000 items prints 500.0 ms and 20000 items/s.
    std::printf("%-28s %10.1f ms %12.0f items/s\n", "nlohmann parse (DOM only)", parse * 1e3, count / parse);
    std::printf("%-28s %10.1f ms %12.0f items/s  ratio to parse %.2f (target <= 1.5)\n", "rz typed read", read * 1e3,
                count / read, read / parse);
    std::printf("%-28s %10.1f ms %12.0f items/s\n", "nlohmann dump(2)", dump * 1e3, count / dump);
    std::printf("%-28s %10.1f ms %12.0f items/s  ratio to dump %.2f (target <= 1.0)\n", "rz typed write", write * 1e3,
                count / write, write / dump);
    std::printf("round trip identical: %s (%zu)\n", same ? "yes" : "NO", sink % 10);
    // Only the round trip decides the exit code; a missed ratio target shows up in the printed
    // ratio alone.
    return same ? 0 : 1;
}
