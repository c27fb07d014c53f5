#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/ostream_sink.h>

#include "MpvFixtures.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvMediaSource.h"
#include "support/CallingOutFiles.h"
#include "support/LoopbackServer.h"
#include "support/SilentListener.h"
#include "support/TempHome.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;

TEST(MpvLocalFiles, AnAddressIsLocalWhenLibmpvReadsItAsAFile) {
    struct Case {
        const char* Address;
        bool Local;
    } cases[] = {
        {"/home/u/video.mkv", true},  {"video.mkv", true},          {"file:///home/u/a.mkv", true},
        {"FILE:///a.mkv", true},      {"/a/b://c.mkv", true},       {"http://host/a.mkv", false},
        {"edl://%5%/a.mkv", false},   {"av://lavfi:testsrc", false}, {"bd://", false},
        {"-", false},                 {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLocalFileAddress(c.Address), c.Local) << c.Address;
}

// What a share's playlist may name: the share's own addresses, however spelt, and nothing a server
// would climb out of it with.
TEST(MpvLocalFiles, AnAddressIsOnAShareOnlyUnderItsRoot) {
    rz::test::TempDir dir;
    const auto share = dir.Path() / "share";
    std::filesystem::create_directories(share / "films");
    std::filesystem::create_directories(dir.Path() / "outside");
    std::filesystem::create_symlink(dir.Path() / "outside", share / "leaving");
    const std::string root = "http://dav.local:8080/dav/";
    struct Case {
        std::string Address, Scope;
        bool Within;
    } cases[] = {
        {"http://dav.local:8080/dav/films/a.mkv", root, true},
        {"http://user:pw@DAV.local:8080/dav/a.mkv", root, true},
        {"http://dav.local/dav/a.mkv", "http://dav.local:80/dav", true},
        {"http://dav.local:8080/dav", root, false},
        {"http://dav.local:8080/davx/a.mkv", root, false},
        {"http://dav.local:8080/dav/../etc/a.mkv", root, false},
        {"http://dav.local:8080/dav/%2e%2e/etc/a.mkv", root, false},
        {"http://dav.local:8080/dav/films/%2E%2E%2F..%2Fa.mkv", root, false},
        {"http://dav.local:9090/dav/a.mkv", root, false},
        {"https://dav.local:8080/dav/a.mkv", root, false},
        {"http://other.local:8080/dav/a.mkv", root, false},
        {"/dav/a.mkv", root, false},
        {"rzsmb://u@nas:445/Media/Series/a.mkv", "rzsmb://u@nas:445/Media/", true},
        {"rzsmb://u@nas:445/Other/a.mkv", "rzsmb://u@nas:445/Media/", false},
        {(share / "films/a.mkv").string(), share.string(), true},
        {"file://" + (share / "films/a.mkv").string(), share.string(), true},
        {(share / "../outside/a.mkv").string(), share.string(), false},
        {(share / "leaving/a.mkv").string(), share.string(), false},
        {share.string(), share.string(), false},
        {"http://dav.local:8080/dav/a.mkv", share.string(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWithinShare(c.Address, c.Scope), c.Within) << c.Address << " in " << c.Scope;
    for (const auto& [address, playlist] : {std::pair{"a.m3u", true}, {"A.M3U8?x=1", true}, {"/p/a.pls#f", true},
                                            {"a.mkv", false}, {"/list.m3u/a.mkv", false}, {"m3u", false}})
        EXPECT_EQ(NamesPlaylist(address), playlist) << address;
}

// A local file plays local bytes only: whatever it names (a playlist's entries, HLS segments, the
// parts of a concatenation or an EDL file, an SDP's stream) is opened only when it is a local file,
// whichever road libmpv takes to it; a local playlist of local files plays.
TEST(MpvLocalFiles, ALocalFileNeverOpensTheAddressesItNames) {
    rz::test::TempDir dir;
    for (std::size_t i = 0; i < rz::test::CallingOutFileCount; ++i) {
        // A listener of its own: a connection waits on it for good.
        rz::test::SilentListener listener;
        const int udp = rz::test::FreeUdpPort();
        const auto file =
            rz::test::WriteCallingOutFiles(dir.Path(), listener.Port(), udp, test::MpvFixtures::Get().Clip4).at(i);
        SCOPED_TRACE(file.Name);
        auto client = test::NullOutputClient();
        std::atomic<int> loaded{0}, errors{0};
        client->ReachFileLoaded.Subscribe([&] { ++loaded; });
        client->ErrorOccurred.Subscribe([&](MpvError, std::int64_t) { ++errors; });
        client->PlayAsync((dir.Path() / file.Name).string());
        if (file.Plays) {
            EXPECT_TRUE(test::WaitFor([&] { return loaded > 0; }, 15s)) << "the file does not play";
        } else {
            EXPECT_TRUE(test::WaitFor([&] { return errors > 0; }, 15s)) << "the file did not fail";
            EXPECT_EQ(loaded.load(), 0);
        }
        EXPECT_FALSE(rz::test::IsUdpPortBound(udp)) << "the player listens on the port the file names";
        client->DisposeAsync();
        EXPECT_FALSE(listener.WasReached()) << "the player opened an address the file names";
    }
}


// A client playing one file, with what it told: its errors, how many loads it began and what it logged.
struct Watched {
    Watched() {
        log = std::make_shared<spdlog::logger>("playlist-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(text));
        client = test::NullOutputClient(log);
        // More than the player logs by default: every line libmpv writes of an entry.
        (void)client->SetLogLevelAsync(MpvLogLevel::Info);
        client->ReachFileLoading.Subscribe([this] { ++loads; });
        client->ReachFileLoaded.Subscribe([this] { ++loaded; });
        client->ErrorOccurred.Subscribe([this](MpvError error, std::int64_t) {
            std::lock_guard lock(mutex);
            errors.push_back(error);
        });
    }
    ~Watched() { client->DisposeAsync(); }
    std::vector<MpvError> Errors() {
        std::lock_guard lock(mutex);
        return errors;
    }
    std::size_t LogBytes() {
        log->flush();
        return text.str().size();
    }
    // Plays the file until it fails, then watches for `settle` whether more entries load.
    void PlayUntilStopped(const std::filesystem::path& file, std::chrono::milliseconds settle = 1s) {
        client->PlayAsync(file.string());
        stopped = test::WaitFor([&] { return !Errors().empty(); }, 20s);
        const int atError = loads;
        std::this_thread::sleep_for(settle);  // what would load after the error has its time to
        loadsAfterError = loads - atError;
    }

    std::ostringstream text;
    std::shared_ptr<spdlog::logger> log;
    std::shared_ptr<MpvClient> client;
    std::atomic<int> loads{0}, loaded{0};
    int loadsAfterError = 0;
    bool stopped = false;
    std::mutex mutex;
    std::vector<MpvError> errors;
};

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A playlist walked on behind its error wrote six log lines an entry, for as long as it had entries.
// Once an entry fails or is refused the player stops, saying so once with the count it leaves out, and
// a list longer than the bound is refused whole at once.
TEST(MpvPlaylists, APlaylistStopsAtItsFirstFailureAndSaysSoOnce) {
    rz::test::TempDir dir;
    rz::test::SilentListener listener;
    const std::string remote = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/";
    auto list = [&](const char* name, std::int64_t count, const std::function<std::string(std::int64_t)>& entry) {
        std::string text = "#EXTM3U\n";
        text.reserve(std::size_t(count) * 40);
        for (std::int64_t i = 0; i < count; ++i) text += entry(i) + "\n";
        WriteText(dir.Path() / name, text);
        return dir.Path() / name;
    };
    const auto missing = [&](std::int64_t i) { return (dir.Path() / ("missing-" + std::to_string(i) + ".mkv")).string(); };
    const auto calling = [&](std::int64_t i) { return remote + std::to_string(i) + ".mp4"; };
    const std::int64_t over = MpvClient::MaxPlaylistEntries * 20, under = MpvClient::MaxPlaylistEntries - 1;
    const struct {
        const char* Name;
        std::filesystem::path File;
        MpvError Error;
    } cases[] = {
        {"100,000 missing files", list("missing-long.mkv", over, missing), MpvError::PlaylistTooLong},
        {"100,000 addresses", list("calling-long.mkv", over, calling), MpvError::PlaylistTooLong},
        {"missing files within the bound", list("missing.mkv", under, missing), MpvError::LoadingFailed},
        {"addresses within the bound", list("calling.mkv", under, calling), MpvError::RefusedPlaylistEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const double cpu = ProcessCpuSeconds();
        Watched watched;
        watched.PlayUntilStopped(c.File);
        ASSERT_TRUE(watched.stopped) << "no error was told";
        EXPECT_EQ(watched.Errors().front(), c.Error);
        EXPECT_EQ(watched.Errors().size(), 1u) << "an error for each entry";
        // libmpv may begin the next entry before the clear reaches it: that one is refused by the hook
        // (nothing of it loads, see `loaded`), none after it begins.
        EXPECT_LE(watched.loadsAfterError, 1) << "entries went on loading behind the error";
        EXPECT_LE(watched.loads, 3);
        EXPECT_EQ(watched.loaded, 0);
        // The whole list walked wrote megabytes; the load of one file and its failure a few lines.
        EXPECT_LT(watched.LogBytes(), 16u * 1024) << watched.text.str().substr(0, 4000);
        const auto logged = watched.text.str();
        const auto said = logged.find("stops there");
        EXPECT_TRUE(said != std::string::npos && logged.find("stops there", said + 1) == std::string::npos)
            << "the stop is not said once";
        EXPECT_LT(ProcessCpuSeconds() - cpu, 8.0) << "CPU seconds";
    }
    EXPECT_FALSE(listener.WasReached());
}

// A playlist naming itself (by any spelling of its path, or through a link), or a playlist that holds
// it, reloaded without end; playlists nest a few deep at most, and nesting within that plays.
TEST(MpvPlaylists, APlaylistNamingItselfOrAnAncestorIsRefused) {
    rz::test::TempDir dir;
    const auto at = [&](const std::string& name) { return (dir.Path() / name).string(); };
    const auto clip = at("clip.mp4");
    std::filesystem::copy_file(test::MpvFixtures::Get().Clip1, clip);
    const auto m3u = [](const std::string& entry) { return "#EXTM3U\n" + entry + "\n"; };
    WriteText(at("self.mkv"), m3u(at("self.mkv")));
    WriteText(at("spelt.mkv"), m3u("file://" + dir.Path().string() + "/./spelt.mkv"));
    WriteText(at("relative.m3u"), m3u("relative.m3u"));
    std::filesystem::create_symlink(at("linked.mkv"), at("link.mkv"));
    WriteText(at("linked.mkv"), m3u(at("link.mkv")));
    WriteText(at("a.mkv"), m3u(at("b.mkv")));
    WriteText(at("b.mkv"), m3u(at("a.mkv")));
    // deep-1 holds deep-2 ... deep-N holds the clip.
    const auto chain = [&](const std::string& name, std::size_t lists) {
        for (std::size_t i = 1; i <= lists; ++i)
            WriteText(at(name + std::to_string(i) + ".mkv"),
                      m3u(i == lists ? clip : at(name + std::to_string(i + 1) + ".mkv")));
        return dir.Path() / (name + "1.mkv");
    };
    const struct {
        const char* Name;
        std::filesystem::path File;
        std::optional<MpvError> Error;  // none: it plays
    } cases[] = {
        {"a list naming itself", at("self.mkv"), MpvError::PlaylistNamesItself},
        {"by another spelling of its path", at("spelt.mkv"), MpvError::PlaylistNamesItself},
        {"by its relative name", at("relative.m3u"), MpvError::PlaylistNamesItself},
        {"through a link", at("linked.mkv"), MpvError::PlaylistNamesItself},
        {"two lists naming each other", at("a.mkv"), MpvError::PlaylistNamesItself},
        {"nested one deeper than the bound", chain("deep-", MpvClient::MaxPlaylistDepth + 1), MpvError::PlaylistTooDeep},
        {"nested as deep as the bound", chain("nested-", MpvClient::MaxPlaylistDepth), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Watched watched;
        if (!c.Error) {
            watched.client->PlayAsync(c.File.string());
            EXPECT_TRUE(test::WaitFor([&] { return watched.loaded > 0; }, 15s)) << "the nested clip does not play";
            EXPECT_TRUE(watched.Errors().empty());
            continue;
        }
        watched.PlayUntilStopped(c.File, 500ms);
        ASSERT_TRUE(watched.stopped) << "no error was told";
        EXPECT_EQ(watched.Errors(), std::vector<MpvError>{*c.Error});
        EXPECT_EQ(watched.loadsAfterError, 0) << "the list went on loading";
        EXPECT_LE(watched.loads, int(MpvClient::MaxPlaylistDepth) + 2);
    }
}

// An entry that is a folder made the player walk every file under it, "file:///" every file of the
// machine; a device or a pipe would be read for ever. A playlist's local entries are regular files
// (a link to one too), and one that is not stops the playlist at once, however long a pipe waits.
TEST(MpvPlaylists, APlaylistOpensRegularFilesOnly) {
    rz::test::TempDir dir;
    const auto at = [&](const std::string& name) { return (dir.Path() / name).string(); };
    std::filesystem::create_directories(at("folder"));
    std::filesystem::copy_file(test::MpvFixtures::Get().Clip1, at("folder/inside.mp4"));
    std::filesystem::create_symlink(at("folder/inside.mp4"), at("link.mp4"));
    ASSERT_EQ(::mkfifo(at("fifo.mp4").c_str(), 0600), 0);
    const int unix = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at("socket.mp4").c_str());
    ASSERT_EQ(::bind(unix, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* Name;
        std::string Entry;
        bool Plays;
    } cases[] = {
        {"a folder", "file://" + at("folder") + "/", false},
        {"the root folder", "file:///", false},
        {"a device", "/dev/zero", false},
        {"a pipe", at("fifo.mp4"), false},
        {"a socket", at("socket.mp4"), false},
        {"a link to a video", at("link.mp4"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(at("list.mkv"), "#EXTM3U\n" + c.Entry + "\n");
        Watched watched;
        const auto started = std::chrono::steady_clock::now();
        if (c.Plays) {
            watched.client->PlayAsync(at("list.mkv"));
            EXPECT_TRUE(test::WaitFor([&] { return watched.loaded > 0; }, 15s)) << "the video does not play";
            continue;
        }
        watched.PlayUntilStopped(at("list.mkv"), 300ms);
        ASSERT_TRUE(watched.stopped) << "no error was told";
        EXPECT_EQ(watched.Errors(), std::vector<MpvError>{MpvError::RefusedPlaylistEntry});
        EXPECT_EQ(watched.loaded, 0) << "the entry was played";
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the entry was waited for";
    }
    ::close(unix);
}

// A network stream keeps FFmpeg's references: an HLS list (a media server's transcode) plays its
// segments from another host. The same list as a file of a share names nothing.
TEST(MpvPlaylists, AnHlsStreamPlaysItsSegmentsWhileAShareFileOfItIsRefused) {
    rz::test::TempDir dir;
    const auto segment = dir.Path() / "segment.ts";
    const std::string ff = "ffmpeg -nostdin -v error -y -i \"" + test::MpvFixtures::Get().Clip1.string() +
                           "\" -c copy -f mpegts \"" + segment.string() + "\"";
    ASSERT_EQ(std::system(ff.c_str()), 0);
    std::ifstream in(segment, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    httplib::Server segments, lists;
    std::atomic<int> fetched{0};
    segments.Get("/segment.ts", [&](const httplib::Request&, httplib::Response& res) {
        ++fetched;
        res.set_content(bytes, "video/mp2t");
    });
    std::thread segmentThread, listThread;
    const int other = rz::test::StartLoopback(segments, segmentThread, "segments");
    const std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nhttp://127.0.0.1:" +
                             std::to_string(other) + "/segment.ts\n#EXT-X-ENDLIST\n";
    lists.Get("/master.m3u8", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(list, "application/vnd.apple.mpegurl");
    });
    const int port = rz::test::StartLoopback(lists, listThread, "lists");
    struct Stop {
        httplib::Server& A;
        httplib::Server& B;
        std::thread& Ta;
        std::thread& Tb;
        ~Stop() {
            A.stop();
            B.stop();
            Ta.join();
            Tb.join();
        }
    } stop{segments, lists, segmentThread, listThread};
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/master.m3u8";
    for (const bool onShare : {false, true}) {
        SCOPED_TRACE(onShare ? "a file of a share" : "a media server's stream");
        Watched watched;
        MpvPlayOptions options;
        if (onShare) options.ShareScope = "http://127.0.0.1:" + std::to_string(port) + "/";
        const int before = fetched;
        watched.client->PlayAsync(address, options);
        ASSERT_TRUE(test::WaitFor([&] { return watched.loaded > 0 || !watched.Errors().empty(); }, 15s));
        EXPECT_EQ(watched.loaded > 0, !onShare);
        EXPECT_EQ(fetched > before, !onShare) << "the segment's host";
    }
}

}  // namespace
}  // namespace rz::mpv
