#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "MpvFixtures.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvMediaSource.h"
#include "support/CallingOutFiles.h"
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

}  // namespace
}  // namespace rz::mpv
