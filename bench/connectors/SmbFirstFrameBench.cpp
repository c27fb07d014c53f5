// Time from opening a file to its first decoded frame (libmpv's first playback restart, video
// decoded, vo=null) for a file of a local Samba share read through the player's "rzsmb" stream
// protocol, against the same file played from its local path, rounds interleaved in one run.
//   rz_connectors_bench [rounds]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "SambaServer.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "mpv/MpvClient.h"

using namespace rz;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One load on a running client: PlayAsync until the first playback restart.
double TimeToFirstFrame(mpv::MpvClient& client, const std::string& url) {
    std::mutex mutex;
    std::condition_variable cv;
    bool restarted = false, ended = false;
    int restart = client.DataNotify.Subscribe([&](const mpv::MpvClientNotifyEventArgs& args) {
        if (args.Type != mpv::MpvClientNotifyType::PlaybackRestart) return;
        std::lock_guard lock(mutex);
        restarted = true;
        cv.notify_all();
    });
    int end = client.ErrorOccurred.Subscribe([&](mpv::MpvError, std::int64_t) {
        std::lock_guard lock(mutex);
        ended = true;
        cv.notify_all();
    });
    auto start = Clock::now();
    client.PlayAsync(url);
    std::unique_lock lock(mutex);
    bool ok = cv.wait_for(lock, std::chrono::seconds(20), [&] { return restarted || ended; });
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    lock.unlock();
    client.DataNotify.Unsubscribe(restart);
    client.ErrorOccurred.Unsubscribe(end);
    (void)client.StopAsync();
    if (!ok || !restarted) throw std::runtime_error("no first frame of " + url);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    spdlog::set_level(spdlog::level::warn);
    try {
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Media", "media", {"read only = yes"}});
        smb2::test::SambaServer server(config);
        server.Start();
        auto file = server.Folder("media") / "bench.mkv";
        std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=20:s=1920x1080:r=30 -f lavfi -i sine=d=20 "
                           "-c:v libx264 -preset veryfast -g 60 -c:a aac '" + file.string() + "'";
        if (std::system(make.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the benchmark file");

        auto protocol = std::make_shared<app::SmbStreamProtocol>();
        protocol->SetCredentials("127.0.0.1", server.Port(), config.User, config.Password);
        std::string smbUrl =
            app::SmbStreamProtocol::BuildUrl({"127.0.0.1", server.Port(), "Media", {"bench.mkv"}, config.User});

        mpv::MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = "null";
        auto client = mpv::MpvClient::CreateAsync(options);
        (void)client->SetVideoOutputAsync(mpv::VideoOutputType::Null);
        protocol->RegisterOn(*client);

        // Warm the page cache, the decoders and Samba's worker for both sides.
        TimeToFirstFrame(*client, file.string());
        TimeToFirstFrame(*client, smbUrl);
        std::vector<double> local, smb;
        for (int i = 0; i < rounds; ++i) {
            local.push_back(TimeToFirstFrame(*client, file.string()));
            smb.push_back(TimeToFirstFrame(*client, smbUrl));
        }
        client->DisposeAsync();
        double l = Median(local), s = Median(smb);
        std::printf("file: 1920x1080 H.264, %.1f MiB; rounds: %d (medians)\n",
                    std::filesystem::file_size(file) / 1048576.0, rounds);
        std::printf("local path  -> first frame: %8.1f ms\n", l);
        std::printf("rzsmb:// URL -> first frame: %8.1f ms (connect, login, tree connect, open each time)\n", s);
        std::printf("ratio (SMB / local):         %8.2f\n", s / l);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "benchmark failed: %s\n", ex.what());
        return 1;
    }
    return 0;
}
