#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <future>
#include <memory>
#include <thread>

#include "MediaFixtures.h"
#include "media/MediaProbe.h"
#include "media/VideoThumbnail.h"
#include "support/SilentListener.h"
#include "support/TempHome.h"

namespace rz::media::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The probe on a thread of its own, waited for at most `limit`: a probe that blocks fails the test
// instead of hanging it (the thread is left behind).
std::optional<std::optional<double>> ProbeWithin(const fs::path& file, std::chrono::seconds limit = 20s) {
    auto result = std::make_shared<std::promise<std::optional<double>>>();
    auto future = result->get_future();
    std::thread([file, result] { result->set_value(MediaProbe::Duration(file)); }).detach();
    if (future.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return future.get();
}

std::size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Lengths are read by the build's helper or, without it, in this process: every road is run both ways.
class MediaProbeRoads : public ::testing::TestWithParam<bool> {
protected:
    MediaProbeRoads() {
        if (!GetParam()) MediaProbe::UseHelper(std::nullopt, 10s);
        rz::test::WriteFile(dir.Path() / "notes.mkv", "not a video at all");
        rz::test::WriteFile(dir.Path() / "empty.mp4", "");
        fs::create_directories(dir.Path() / "folder.mkv");
        fs::copy_file(FixtureVideo(), dir.Path() / "clip.mp4");
        fs::create_symlink(dir.Path() / "clip.mp4", dir.Path() / "clip link.mkv");
        if (::mkfifo((dir.Path() / "pipe.mkv").c_str(), 0600) != 0) throw std::runtime_error("no fifo");
        fs::create_symlink(dir.Path() / "pipe.mkv", dir.Path() / "pipe link.mp4");
        fs::create_symlink("/dev/zero", dir.Path() / "zero.mkv");
        const std::string remote = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/clip.mp4";
        // A concatenation of itself opens itself again and again; of other files or addresses, them.
        rz::test::WriteFile(dir.Path() / "loop.mkv", "ffconcat version 1.0\nfile loop.mkv\n");
        rz::test::WriteFile(dir.Path() / "whole loop.mkv",
                            "ffconcat version 1.0\nfile '" + (dir.Path() / "whole loop.mkv").string() + "'\n");
        rz::test::WriteFile(dir.Path() / "joined.mkv", "ffconcat version 1.0\nfile clip.mp4\nfile clip.mp4\n");
        rz::test::WriteFile(dir.Path() / "remote.mkv", "ffconcat version 1.0\nfile " + remote + "\n");
        rz::test::WriteFile(dir.Path() / "playlist.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + remote +
                                                             "\n#EXT-X-ENDLIST\n");
        rz::test::WriteFile(dir.Path() / "session.mkv",
                            "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video " +
                                std::to_string(listener.Port()) + " RTP/AVP 96\na=rtpmap:96 H264/90000\n");
    }
    ~MediaProbeRoads() override { MediaProbe::UseHelper(VideoThumbnail::Helper(), 10s); }

    rz::test::TempDir dir;
    rz::test::SilentListener listener;
};

TEST_P(MediaProbeRoads, OnlyARegularMediaFileTellsItsLength) {
    struct Case {
        const char* Name;
        bool HasLength;
    } cases[] = {
        {"clip.mp4", true},      {"clip link.mkv", true}, {"notes.mkv", false},   {"empty.mp4", false},
        {"missing.mp4", false},  {"folder.mkv", false},   {"pipe.mkv", false},    {"pipe link.mp4", false},
        {"zero.mkv", false},     {"loop.mkv", false},     {"whole loop.mkv", false},     {"joined.mkv", false},  {"remote.mkv", false},
        {"playlist.mp4", false}, {"session.mkv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto length = ProbeWithin(dir.Path() / c.Name);
        ASSERT_TRUE(length) << "the probe did not return";
        EXPECT_EQ(length->has_value(), c.HasLength);
        if (c.HasLength && *length) {
            EXPECT_NEAR(**length, 3.0, 0.2);
        }
    }
    EXPECT_FALSE(listener.WasReached()) << "a file made the probe open an address";
    // A concatenation of itself nested its opens to the descriptor limit: a quarter of a gigabyte a file.
    const auto before = ResidentBytes();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ProbeWithin(dir.Path() / "loop.mkv"));
    EXPECT_LT(ResidentBytes(), before + (std::size_t{64} << 20));
    // The roads that failed left the probe working.
    auto again = ProbeWithin(dir.Path() / "clip.mp4");
    ASSERT_TRUE(again && *again);
}

INSTANTIATE_TEST_SUITE_P(HelperAndInProcess, MediaProbeRoads, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Helper" : "InProcess"; });

// A stand-in helper: a shell script that does what its body says.
fs::path Script(const fs::path& folder, const std::string& body) {
    auto path = folder / "helper.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(MediaProbeHelper, AHelperThatHangsCrashesOrTalksNonsenseTellsNothingInTime) {
    rz::test::TempDir dir;
    fs::copy_file(FixtureVideo(), dir.Path() / "clip.mp4");
    struct Case {
        const char* Body;
        std::chrono::milliseconds Timeout;
    } cases[] = {
        {"exec sleep 30", 300ms},
        {"kill -SEGV $$", 10s},
        {"exit 0", 10s},
        {"head -c 1 >/dev/null; echo 12abc", 10s},
        {"head -c 1 >/dev/null; printf '3\\n4\\n'", 10s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        MediaProbe::UseHelper(Script(dir.Path(), c.Body), c.Timeout);
        auto started = std::chrono::steady_clock::now();
        auto length = ProbeWithin(dir.Path() / "clip.mp4");
        ASSERT_TRUE(length);
        EXPECT_FALSE(*length);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    }
    // The build's helper answers many files in one process, and again after one was killed.
    MediaProbe::UseHelper(VideoThumbnail::Helper(), 10s);
    for (int i = 0; i < 3; ++i) {
        auto length = ProbeWithin(dir.Path() / "clip.mp4");
        ASSERT_TRUE(length && *length);
        EXPECT_NEAR(**length, 3.0, 0.2);
    }
}

// The children of this process, reaped or not.
std::set<pid_t> Children() {
    std::set<pid_t> children;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid; list >> pid;) children.insert(pid);
    }
    return children;
}

// The helper that one question started.
std::optional<pid_t> HelperOfOneQuestion(const fs::path& file) {
    const auto before = Children();
    auto length = ProbeWithin(file);
    if (!length || !*length) return std::nullopt;
    std::set<pid_t> started;
    for (pid_t pid : Children())
        if (!before.count(pid)) started.insert(pid);
    if (started.size() != 1) return std::nullopt;
    return *started.begin();
}

// The helper parses hostile files: it holds its standard streams only, never a descriptor this
// process left without close-on-exec.
TEST(MediaProbeHelper, TheHelperInheritsNoDescriptorOfTheProgram) {
    rz::test::TempDir dir;
    fs::copy_file(FixtureVideo(), dir.Path() / "clip.mp4");
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::dup2(opened, 150), 150);
    ::close(opened);
    MediaProbe::UseHelper(fs::path(RZ_TEST_THUMBNAILER), 10s);
    auto helper = HelperOfOneQuestion(dir.Path() / "clip.mp4");
    ::close(150);
    ASSERT_TRUE(helper) << "no helper answered";
    std::set<int> held;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(*helper) + "/fd", error))
        held.insert(std::stoi(fd.path().filename().string()));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(held, (std::set<int>{0, 1, 2}));
    MediaProbe::UseHelper(VideoThumbnail::Helper(), 10s);
}

// A helper that leaves while idle (its idle time ran out, or it ended after its answer) is reaped as
// it ends, with no question after it.
TEST(MediaProbeHelper, AnIdleHelperThatLeavesIsReaped) {
    rz::test::TempDir dir;
    fs::copy_file(FixtureVideo(), dir.Path() / "clip.mp4");
    const auto pidFile = dir.Path() / "pid";
    const std::string tellPid = "echo $$ > '" + pidFile.string() + "'; ";
    struct Case {
        const char* Name;
        std::string Body;
        std::chrono::milliseconds Idle;
    } cases[] = {
        {"the build's helper, idle for 200 ms", tellPid + "exec '" RZ_TEST_THUMBNAILER "' \"$@\"", 200ms},
        {"a helper that ends after its answer", tellPid + "head -c 1 >/dev/null; echo 2.5", 60s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(pidFile);
        MediaProbe::UseHelper(Script(dir.Path(), c.Body), 10s, c.Idle);
        auto length = ProbeWithin(dir.Path() / "clip.mp4");
        ASSERT_TRUE(length && *length) << "no helper answered";
        pid_t helper = 0;
        std::ifstream(pidFile) >> helper;
        ASSERT_GT(helper, 0);
        // A zombie keeps its entry in /proc until it is reaped.
        const auto entry = "/proc/" + std::to_string(helper);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (fs::exists(entry) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(fs::exists(entry)) << "the helper that left was not reaped";
    }
    MediaProbe::UseHelper(VideoThumbnail::Helper(), 10s);
}

}  // namespace
}  // namespace rz::media::test
