// The memory a long session of in-place switches keeps: two stored sources of one kind switched back
// and forth by the header's switcher, a list page (and on every other switch a detail page) open at
// each, as the switch window test walks them; the process's resident size after each switch, for two
// Emby sources and for two Jellyfin sources, each kind in a process of its own (the program's
// container is made once per process). Ours is Jellyfin, its peer Emby: the same pages over the same
// fake servers' answers.
//
//   rz_switch_memory_bench [SWITCHES]   (20 by default; with DISPLAY set both drawing roads, the
//                                        windows on that display; without it, offscreen only)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "BenchRoads.h"
#include "SwitchRun.h"

namespace {

using rz::core::ConnectorType;

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// One kind's run in this process: a line per switch, then "growth <kind> <MiB>".
int RunKind(const std::string& kind, int switches) {
    const auto type = kind == "emby" ? ConnectorType::Emby : ConnectorType::Jellyfin;
    rz::test::TempHome home;
    rz::app::test::switching::SwitchRun run(type, type);
    std::optional<double> first;
    double last = 0, peak = 0;
    run.AfterSwitch = [&](int i) {
        rz::test::DrainEvents();
        last = ResidentMiB();
        if (!first) first = last;
        peak = std::max(peak, last);
        std::printf("%-8s switch %2d: resident %6.1f MiB\n", kind.c_str(), i + 1, last);
        std::fflush(stdout);
    };
    const int failed = run.Run(switches);
    if (failed || !first) return 1;
    std::printf("%-8s %.1f MiB after the first switch, %.1f after the last, peak %.1f\n", kind.c_str(), *first, last,
                peak);
    std::printf("growth %s %.2f\n", kind.c_str(), last - *first);
    return 0;
}

// Runs this program for the kind, its lines passed through; the growth it printed, or none.
std::optional<double> RunChild(const std::string& kind, int switches) {
    // popen runs a shell: this program by its own path, not /proc/self/exe.
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " --kind " + kind + " " + std::to_string(switches);
    std::printf("%s: %s (road: %s)\n", kind.c_str(), command.c_str(), rz::bench::RoadName().c_str());
    std::fflush(stdout);
    FILE* out = popen(command.c_str(), "r");
    if (!out) return std::nullopt;
    std::optional<double> growth;
    char buffer[512];
    const std::string tag = "growth " + kind + " ";
    while (std::fgets(buffer, sizeof buffer, out)) {
        const std::string line = buffer;
        if (line.rfind(tag, 0) == 0)
            growth = std::stod(line.substr(tag.size()));
        else
            std::fputs(buffer, stdout);
    }
    if (pclose(out) != 0) return std::nullopt;
    return growth;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--kind") == 0) return RunKind(argv[2], std::atoi(argv[3]));
    const int switches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // The windows go to the display when there is one (the test support draws offscreen otherwise).
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (display) {
        setenv("RZ_WINDOW_MANAGER", "1", 0);
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        int exitCode = 0;
        if (rz::bench::RunOnBothRoads(argv, exitCode)) return exitCode;
    }
    const auto jellyfin = RunChild("jellyfin", switches);
    const auto emby = RunChild("emby", switches);
    if (!jellyfin || !emby) {
        std::fprintf(stderr, "a run did not end\n");
        return 1;
    }
    std::printf("over %d switches: Jellyfin %+.1f MiB, Emby %+.1f MiB", switches, *jellyfin, *emby);
    if (*emby >= 0.5) std::printf(", ratio %.2f", *jellyfin / *emby);
    std::printf("\n");
    return 0;
}
