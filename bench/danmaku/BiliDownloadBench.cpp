// The peak memory of one Bilibili danmaku download whose segments are far larger than the download's
// bound: a fake gRPC server on 127.0.0.1 (a child process, so that its replies weigh nothing here)
// answers every segment of a two-hour part with the same oversized reply, of one-character and of
// 200-character comments. Prints, per kind, the peak resident memory of the download above the
// process's start, what stays resident beside the kept comments once the download is over and freed
// memory was handed back (as the program's player does once playback settled), what was kept, the peak
// of storing it in the data store (and the sizes of the store's files after), and the peak of reading
// the kept cache back from the store as the player does. The heap is the program's: its arenas capped
// as its main caps them.
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "clients/bilibili/core/BiliHttpClient.h"
#include "clients/bilibili/core/BiliServices.h"
#include "core/HttpClient.h"
#include "data-center/CoreDataService.h"
#include "danmaku/engine/DanmakuParser.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "platform/ProcessMemory.h"
#include "support/LoopbackServer.h"

namespace {

using namespace rz;

void Varint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// A framed DmSegMobileReply of about `bytes` bytes of comments with texts of `textSize` characters.
std::string SegmentReply(std::size_t bytes, std::size_t textSize) {
    std::string message;
    message.reserve(bytes + 64);
    const std::string text(textSize, 'x');
    for (std::uint64_t i = 0; message.size() < bytes; ++i) {
        std::string elem;
        elem += '\x08';  // id
        Varint(elem, 1'000'000 + i);
        elem += '\x10';  // progress (ms), spread over six minutes
        Varint(elem, i % 360'000);
        elem += '\x18';  // mode
        Varint(elem, 1);
        elem += '\x3A';  // content
        Varint(elem, text.size());
        elem += text;
        message += '\x0A';  // elems
        Varint(message, elem.size());
        message += elem;
    }
    return bilibili::BiliHttpClient::Frame(message);
}

long Kilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

// Resets the peak to the resident memory of now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Server {
    pid_t Pid = -1;
    int Port = 0;
};

Server StartServer(std::size_t segmentBytes, std::size_t textSize) {
    int pipe[2];
    if (::pipe(pipe) != 0) std::exit(2);
    Server server;
    server.Pid = ::fork();
    if (server.Pid == 0) {
        ::close(pipe[0]);
        const std::string body = SegmentReply(segmentBytes, textSize);
        httplib::Server http;
        http.Post(std::string("/") + bilibili::paths::GrpcDmSegMobile, [&body](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "application/grpc", [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                sink.write(body.data() + offset, std::min<std::size_t>(length, 1 << 16));
                return true;
            });
        });
        std::thread serving;
        const int port = test::StartLoopback(http, serving, "Bilibili");
        if (::write(pipe[1], &port, sizeof port) != sizeof port) std::_Exit(3);
        ::close(pipe[1]);
        serving.join();
        std::_Exit(0);
    }
    ::close(pipe[1]);
    if (::read(pipe[0], &server.Port, sizeof server.Port) != sizeof server.Port || server.Port <= 0) std::exit(2);
    ::close(pipe[0]);
    return server;
}

}  // namespace

int main(int argc, char** argv) {
    rz::platform::ProcessMemory::LimitAllocatorArenas();
    const std::size_t segmentMb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 60;
    const long start = Kilobytes("VmRSS");
    std::printf("segments of %zu MB, %d of them (a two-hour part), bound %zu MiB\n", segmentMb,
                7200 / danmaku::BiliDanmakuSearcher::SegmentSeconds, danmaku::BiliDownloadLimits{}.Bytes >> 20);
    for (std::size_t textSize : {std::size_t{1}, std::size_t{200}}) {
        auto server = StartServer(segmentMb << 20, textSize);
        auto client = std::make_shared<bilibili::BiliHttpClient>(core::HttpClient::Create(), [port = server.Port] {
            bilibili::BiliClientSettings s;
            s.ApiHost = s.PassportHost = s.GrpcHost = "http://127.0.0.1:" + std::to_string(port);
            s.AppKey = "bench";
            s.AppSecret = "bench";
            return s;
        });
        danmaku::BiliDanmakuSearcher searcher(nullptr, std::make_shared<bilibili::PlayerService>(client),
                                              std::make_shared<bilibili::DanmakuService>(client), nullptr);
        danmaku::DanmakuMedia part;
        part.Id = "1_2";
        part.Source = json::Any::From(danmaku::BiliMediaInfo{"1", "2", "P1", 7200, std::nullopt});
        ResetPeak();
        const long before = Kilobytes("VmRSS");
        const auto began = std::chrono::steady_clock::now();
        auto cache = searcher.GetDanmaku(part, {});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const long downloadPeak = Kilobytes("VmHWM");
        ::kill(server.Pid, SIGKILL);
        ::waitpid(server.Pid, nullptr, 0);
        if (!cache) {
            std::printf("%zu-character comments: nothing kept\n", textSize);
            return 1;
        }
        rz::platform::ProcessMemory::ReleaseFreedMemory();
        const long settled = Kilobytes("VmRSS");
        // Stored as the linker stores it, the cache still held.
        char folder[] = "/tmp/rz-bili-bench-XXXXXX";
        if (!::mkdtemp(folder)) return 2;
        const std::string file = std::string(folder) + "/core.sqlite";
        std::size_t kept = 0, drawn = 0, cacheBytes = cache->ItemsJson.value_or("").size();
        long storeBefore = 0, storePeak = 0, reopenBefore = 0, reopenPeak = 0;
        std::uintmax_t databaseBytes = 0, logBytes = 0;
        {
            auto same = [](std::string_view text) { return std::string(text); };
            data::CoreDataService store(data::DataProtector{same, same});
            store.InitializeAsync(file);
            ResetPeak();
            storeBefore = Kilobytes("VmRSS");
            store.SaveDanmakuCacheAsync(*cache);
            storePeak = Kilobytes("VmHWM");
            std::error_code error;
            databaseBytes = std::filesystem::file_size(file, error);
            logBytes = std::filesystem::file_size(file + "-wal", error);
            if (error) logBytes = 0;
            const std::string id = *cache->Id;
            cache.reset();
            ResetPeak();
            reopenBefore = Kilobytes("VmRSS");
            {
                auto read = store.GetDanmakuCacheAsync(id);
                auto list = json::Read<json::List<data::DanmakuItem>>(read->ItemsJson.value_or("[]"), json::AppContract);
                read.reset();
                std::vector<data::DanmakuItem> stored;
                if (list)
                    for (auto& i : *list)
                        if (i) stored.push_back(std::move(*i));
                list.reset();
                kept = stored.size();
                drawn = danmaku::DanmakuParser::FromStored(stored, true).size();
            }
            reopenPeak = Kilobytes("VmHWM");
        }
        std::filesystem::remove_all(folder);
        std::printf("%3zu-character comments: download peak %.0f MB above its start (%.0f MB above the process's), %.1f s; "
                    "after it and a trim %.0f MB above its start beside the cache; "
                    "kept %zu comments, cache %.1f MB; storing it: peak %.0f MB above, database %.0f MB and its log "
                    "%.0f MB; reading it back: peak %.0f MB above, %zu drawn (repeats folded)\n",
                    textSize, (downloadPeak - before) / 1024.0, (downloadPeak - start) / 1024.0, seconds,
                    (settled - before) / 1024.0 - cacheBytes / 1048576.0, kept, cacheBytes / 1048576.0,
                    (storePeak - storeBefore) / 1024.0, databaseBytes / 1e6, logBytes / 1e6,
                    (reopenPeak - reopenBefore) / 1024.0, drawn);
    }
    return 0;
}
