#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "MpvFixtures.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"
#include "mpv/MpvClient.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::PeakResidentBytes;
using test::WaitFor;

void Run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("Cannot start: " + command);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    if (pclose(pipe.release()) != 0) throw std::runtime_error("Command failed: " + command + "\n" + output);
}

// Audio and video files whose pictures are of every size that matters, made once per process.
struct Pictures {
    std::filesystem::path Folder;
    std::filesystem::path GiantCover, Cover, GiantVideo, Video8K, GiantBesideSmall;

    static const Pictures& Get() {
        static const Pictures pictures = [] {
            Pictures p;
            p.Folder = std::filesystem::temp_directory_path() / ("rz-mpv-pictures-" + std::to_string(::getpid()));
            std::filesystem::create_directories(p.Folder);
            static std::filesystem::path folder = p.Folder;
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
            auto at = [&](const char* name) { return (p.Folder / name).string(); };
            const std::string ff = "ffmpeg -nostdin -v error -y ";
            // The giant picture's headers alone say its size (what the bound reads, and what a decode
            // would allocate); the files below copy it. No name libmpv takes for a cover file of the
            // folder ("cover.jpg"), which would be one more picture track.
            rz::test::WriteFile(p.Folder / "giant.jpg", rz::test::FfmpegJpegHeaderBytes(QSize(16000, 16000)));
            Run(ff + "-f lavfi -i color=c=gray:s=3000x3000 -frames:v 1 -q:v 31 " + at("picture-3000.jpg"));
            auto withCover = [&](const char* cover, const char* name) {
                Run(ff + "-f lavfi -i sine=d=5 -i " + at(cover) + " -map 0 -map 1 -c:a libmp3lame -c:v copy " +
                    "-disposition:v attached_pic -id3v2_version 3 " + at(name));
                return p.Folder / name;
            };
            p.GiantCover = withCover("giant.jpg", "giant-cover.mp3");
            p.Cover = withCover("picture-3000.jpg", "cover.mp3");
            p.GiantVideo = p.Folder / "giant-video.mkv";
            Run(ff + "-framerate 2 -loop 1 -t 5 -i " + at("giant.jpg") + " -f lavfi -i sine=d=5 -c:v copy " +
                "-c:a pcm_s16le " + p.GiantVideo.string());
            p.Video8K = p.Folder / "8k.mkv";
            Run(ff + "-f lavfi -i color=c=gray:s=7680x4320:r=2:d=5 -f lavfi -i sine=d=5 -c:v mjpeg -q:v 31 " +
                "-pix_fmt yuvj420p -c:a pcm_s16le " + p.Video8K.string());
            p.GiantBesideSmall = p.Folder / "giant-and-small.mkv";
            Run(ff + "-framerate 2 -loop 1 -t 5 -i " + at("giant.jpg") +
                " -f lavfi -i testsrc2=s=320x180:r=2:d=5 -f lavfi -i sine=d=5 -map 0:v -map 1:v -map 2:a " +
                "-c:v:0 copy -c:v:1 mjpeg -pix_fmt yuvj420p -c:a pcm_s16le " + p.GiantBesideSmall.string());
            return p;
        }();
        return pictures;
    }
};

struct PictureCase {
    const char* Name;
    std::filesystem::path Pictures::*File;
    int ShownTrack;  // the video track libmpv decodes, 0 for none
    bool LeftOut;    // the user hears that the file has no picture to show
};

// Giant ones first: the peak memory they would reach is measured before the large legal ones.
const PictureCase kPictureCases[] = {
    {"a 16000x16000 cover picture", &Pictures::GiantCover, 0, true},
    {"a 3000x3000 cover picture after it", &Pictures::Cover, 1, false},
    {"a 16000x16000 video", &Pictures::GiantVideo, 0, true},
    {"a giant video beside a small one", &Pictures::GiantBesideSmall, 2, false},
    {"an 8K video", &Pictures::Video8K, 1, false},
};

class MpvPictureBoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = test::NullOutputClient();
        client->DataNotify.Subscribe([this](const MpvClientNotifyEventArgs& args) {
            if (args.Type == MpvClientNotifyType::PlaybackRestart) ++restarts;
        });
        client->ErrorOccurred.Subscribe([this](MpvError, std::int64_t) { ++errors; });
        client->PictureLeftOut.Subscribe([this] { ++leftOut; });
    }
    void TearDown() override { client->DisposeAsync(); }

    double Position() {
        auto position = client->GetCurrentPositionAsync();
        return position.IsSuccess() ? position.Value() : -1;
    }

    std::shared_ptr<MpvClient> client;
    std::atomic<int> restarts{0}, errors{0}, leftOut{0};
};

// libmpv would decode any frame size a file declares (a giant cover took 450 MB): past the bound the
// picture stays out, the sound plays and memory stays low; covers and 8K video show as before.
TEST_F(MpvPictureBoundTest, PicturesPastTheBoundStayOutAndTheSoundPlays) {
    const auto& pictures = Pictures::Get();
    for (const auto& c : kPictureCases) {
        SCOPED_TRACE(c.Name);
        restarts = errors = leftOut = 0;
        const auto peak = PeakResidentBytes();
        client->PlayAsync((pictures.*c.File).string());
        ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 15s)) << "the file does not start";
        const double at = Position();
        ASSERT_TRUE(WaitFor([&] { return Position() > at + 0.5; }, 5s)) << "the sound does not play";
        if (c.ShownTrack == 0) {
            EXPECT_LT(PeakResidentBytes() - peak, 150 * 1024 * 1024);
        }
        int shown = 0;
        // Kept: a range-for over a member of the temporary reply would read it after its end.
        const auto tracks = client->GetTracksAsync();
        for (const auto& track : tracks.Value())
            if (track.Type == MpvTrackType::Video && track.IsSelected) shown = track.Id;
        EXPECT_EQ(shown, c.ShownTrack);
        EXPECT_EQ(leftOut.load(), c.LeftOut ? 1 : 0);
        EXPECT_EQ(errors.load(), 0);
    }
}

}  // namespace
}  // namespace rz::mpv
