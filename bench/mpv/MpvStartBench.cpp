// Time from PlayAsync to the first playback restart for a local file, against the mpv command-line
// player decoding one frame of the same file (--vo=null --ao=null --frames=1), in the same run.
//   rz_mpv_bench [rounds]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <sys/wait.h>

#include "mpv/MpvClient.h"

using namespace rz::mpv;
using Clock = std::chrono::steady_clock;

namespace {

// Sorts its own copy, so the caller's order stays. Needs at least one value, which main ensures by
// running one round or more. An even count gives the upper middle: {1, 2, 3, 4} yields index 2, so
// 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Gives the shell's exit code, so a command it cannot find shows up as 127; -1 means the shell did
// not exit normally.
int Run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One load on a client that already runs: PlayAsync until the playback-restart event.
double TimeLibmpv(MpvClient& client, const std::string& file) {
    std::mutex mutex;
    std::condition_variable cv;
    bool restarted = false;
    // Subscribed before PlayAsync so an early event is not missed: the flag stays set and the wait
    // below returns at once. The handler holds references to this function's locals, so it must be
    // removed before they go.
    int id = client.DataNotify.Subscribe([&](const MpvClientNotifyEventArgs& args) {
        if (args.Type != MpvClientNotifyType::PlaybackRestart) return;
        std::lock_guard lock(mutex);
        restarted = true;
        cv.notify_all();
    });
    auto start = Clock::now();
    client.PlayAsync(file);
    std::unique_lock lock(mutex);
    bool ok = cv.wait_for(lock, std::chrono::seconds(10), [&] { return restarted; });
    // Read before the clean-up, so unsubscribing and stopping are not counted.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Released so that a handler waiting for the mutex can finish while the subscription is
    // removed.
    lock.unlock();
    client.DataNotify.Unsubscribe(id);
    (void)client.StopAsync();
    // Thrown only after the clean-up, so a time-out also leaves no handler behind.
    if (!ok) throw std::runtime_error("no playback restart within 10 s");
    return ms;
}

double TimeCli(const std::string& file) {
    auto start = Clock::now();
    // The measured time spans the shell, the player's start, the one frame and its exit.
    int rc = Run("mpv --no-config --vo=null --ao=null --frames=1 --really-quiet '" + file + "' >/dev/null 2>&1");
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (rc != 0) throw std::runtime_error("the mpv player failed (is the mpv package installed?)");
    return ms;
}

// The CLI's own time from its start to "playback restart complete", read from its timed log.
double CliRestart(const std::string& file) {
    std::string command = "mpv --no-config --vo=null --ao=null --frames=1 --msg-time --msg-level=all=no,cplayer=v '" +
                          file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start mpv");
    char line[4096];
    double seconds = -1;
    while (fgets(line, sizeof line, pipe)) {
        // The line starts with its time in brackets: "[   0.123]" read from the second character
        // gives 0.123, as atof skips the spaces and stops at the bracket. Only the first match
        // counts, but reading goes on to the end so that mpv can write all its output.
        if (seconds < 0 && std::strstr(line, "playback restart complete")) seconds = std::atof(line + 1);
    }
    pclose(pipe);
    if (seconds < 0) throw std::runtime_error("mpv printed no playback restart");
    return seconds * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    // Zero, a negative number or text that is no number becomes one round.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    spdlog::set_level(spdlog::level::warn);
    auto folder = std::filesystem::temp_directory_path() / "rz-mpv-bench";
    std::filesystem::create_directories(folder);
    std::string file = (folder / "bench.mkv").string();
    // A clip left by an earlier run is used again; ffmpeg runs only when there is none.
    if (!std::filesystem::exists(file) &&
        Run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=10:s=1280x720:r=30 -f lavfi -i sine=d=10 "
            "-c:v libx264 -preset veryfast -c:a aac '" + file + "'") != 0) {
        std::fprintf(stderr, "ffmpeg could not make the benchmark file\n");
        return 1;
    }

    MpvInitializeOptions options;
    // No configuration and null audio, matching the flags given to the command-line player.
    options.Config = false;
    options.AudioOutput = "null";
    std::vector<double> libmpv, cli, created, cliRestart;
    try {
        TimeCli(file);  // warm the file cache and the dynamic loader for both sides
        for (int i = 0; i < rounds; ++i) {
            auto start = Clock::now();
            auto client = MpvClient::CreateAsync(options);
            (void)client->SetVideoOutputAsync(VideoOutputType::Null);
            double setup = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            double play = TimeLibmpv(*client, file);
            libmpv.push_back(play);
            // Creation and playback of the same round: 40 ms and 25 ms are stored as 65.
            created.push_back(setup + play);
            client->DisposeAsync();
            cli.push_back(TimeCli(file));
            // A further launch of mpv, so this figure and the one from TimeCli come from different
            // processes.
            cliRestart.push_back(CliRestart(file));
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "benchmark failed: %s\n", ex.what());
        return 1;
    }
    double ours = Median(libmpv), theirs = Median(cli), withSetup = Median(created);
    std::printf("rounds: %d (medians)\n", rounds);
    std::printf("MpvClient PlayAsync -> playback restart: %8.1f ms\n", ours);
    std::printf("  with client creation:                  %8.1f ms\n", withSetup);
    std::printf("mpv --vo=null --ao=null --frames=1:      %8.1f ms\n", theirs);
    std::printf("  of which start to playback restart:    %8.1f ms (its own timed log)\n", Median(cliRestart));
    // Below 1 the client is quicker: 30 ms against 120 ms prints 0.25.
    std::printf("ratio (PlayAsync / mpv):                 %8.2f\n", ours / theirs);
    std::printf("ratio (PlayAsync / mpv's own restart):   %8.2f\n", ours / Median(cliRestart));
    std::printf("ratio (creation + PlayAsync / mpv):      %8.2f\n", withSetup / theirs);
    return 0;
}
