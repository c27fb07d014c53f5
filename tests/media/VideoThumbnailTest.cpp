#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MediaFixtures.h"
#include "media/VideoThumbnail.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"

namespace rz::media::test {
namespace {

namespace fs = std::filesystem;

QString Tag(const fs::path& png, const char* key) {
    return QImage(QString::fromStdString(png.string())).text(QString::fromLatin1(key));
}

long long MTime(const fs::path& file) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(fs::last_write_time(file)).time_since_epoch())
        .count();
}

class VideoThumbnailTest : public ::testing::Test {
protected:
    VideoThumbnailTest() : cache("XDG_CACHE_HOME", (dir.Path() / "cache").string()) {
        fs::create_directories(dir.Path() / "videos");
        fs::copy_file(FixtureVideo(), video);
    }

    rz::test::TempDir dir;
    ScopedEnv cache;
    fs::path video = dir.Path() / "videos" / "My clip #1.mp4";
};

TEST(VideoThumbnailNames, TheCacheFileIsTheMd5OfTheEscapedUri) {
    EXPECT_EQ(VideoThumbnail::FileUri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
    EXPECT_EQ(VideoThumbnail::FileUri("/v/a b/#1 电影.mkv"), "file:///v/a%20b/%231%20%E7%94%B5%E5%BD%B1.mkv");
    EXPECT_EQ(VideoThumbnail::FileUri("/v/./x/../clip.mkv"), "file:///v/clip.mkv");
    ScopedEnv cache("XDG_CACHE_HOME", "/c");
    EXPECT_EQ(VideoThumbnail::CacheFileOf("/home/jens/photos/me.png", "normal"),
              fs::path("/c/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

TEST(VideoThumbnailNames, ARelativeCacheHomeFallsBackToTheHomeFolder) {
    ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(VideoThumbnail::CacheFolder(), fs::path("/home/someone/.cache/thumbnails"));
}

TEST_F(VideoThumbnailTest, AFrameIsStoredLargeAndTaggedWithTheVideo) {
    auto thumbnail = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(*thumbnail, VideoThumbnail::CacheFileOf(video, "large"));
    QImage image(QString::fromStdString(thumbnail->string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), VideoThumbnail::LargeSize);
    EXPECT_EQ(image.height(), 144) << "the 16:9 frame keeps its shape";
    EXPECT_EQ(Tag(*thumbnail, "Thumb::URI").toStdString(), VideoThumbnail::FileUri(video));
    EXPECT_EQ(Tag(*thumbnail, "Thumb::MTime").toLongLong(), MTime(video));
    EXPECT_EQ(fs::status(*thumbnail).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Nothing half-written stays beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(thumbnail->parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(VideoThumbnailTest, ACurrentThumbnailOfAnotherProgramIsReused) {
    auto normal = VideoThumbnail::CacheFileOf(video, "normal");
    fs::create_directories(normal.parent_path());
    QImage image(128, 72, QImage::Format_RGB888);
    image.fill(Qt::red);
    image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(MTime(video)));
    ASSERT_TRUE(image.save(QString::fromStdString(normal.string()), "PNG"));
    EXPECT_EQ(VideoThumbnail::GetOrCreate(video), normal);
    EXPECT_FALSE(fs::exists(VideoThumbnail::CacheFileOf(video, "large")));
}

TEST_F(VideoThumbnailTest, AChangedVideoGetsAFreshThumbnail) {
    auto first = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(first);
    fs::last_write_time(video, fs::last_write_time(video) - std::chrono::hours(24));
    auto second = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(Tag(*second, "Thumb::MTime").toLongLong(), MTime(video));
}

TEST_F(VideoThumbnailTest, NoFrameMeansNoThumbnail) {
    auto text = dir.Path() / "videos" / "notes.mkv";
    rz::test::WriteFile(text, "not a video");
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(text));
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(dir.Path() / "videos" / "missing.mkv"));
    EXPECT_FALSE(fs::exists(VideoThumbnail::CacheFileOf(text, "large")));
}

TEST_F(VideoThumbnailTest, ACachedThumbnailIsReadOnlyWithinAThumbnailsBounds) {
    // What another program (or a broken one) may have left where the thumbnail goes, each tagged as
    // current: the cache is shared, so each is passed over and a thumbnail made afresh.
    const auto tagged = [&](QImage image) {
        image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
        image.setText(QStringLiteral("Thumb::MTime"), QString::number(MTime(video)));
        return rz::test::picturebombs::Encode(image, "png");
    };
    QImage small(128, 72, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage wide(5000, 5000, QImage::Format_Mono);
    wide.fill(1);
    const struct {
        const char* name;
        std::string bytes;  // none: a pipe nobody writes
    } kEntries[] = {
        {"a huge file", rz::test::PaddedPngBytes(tagged(small), 24 << 20)},
        {"a picture far larger than a thumbnail", tagged(wide)},
        {"a pipe that never ends", {}},
        {"garbage", std::string(4096, 'x')},
    };
    const auto large = VideoThumbnail::CacheFileOf(video, "large");
    fs::create_directories(large.parent_path());
    for (const auto& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        fs::remove(large);
        if (entry.bytes.empty())
            ASSERT_EQ(::mkfifo(large.c_str(), 0600), 0);
        else
            rz::test::WriteFile(large, entry.bytes);
        auto made = std::async(std::launch::async, [&] { return VideoThumbnail::GetOrCreate(video); });
        const bool inTime = made.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // A reader still waiting on the pipe is let go: it reads its end.
        if (int fd = ::open(large.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        EXPECT_TRUE(inTime) << "the cache file was still being read";
        const auto thumbnail = made.get();
        ASSERT_EQ(thumbnail, large);
        EXPECT_EQ(QImage(QString::fromStdString(large.string())).width(), VideoThumbnail::LargeSize);
    }
}

// A stand-in helper: a shell script that does what its body says.
fs::path Script(const fs::path& folder, const std::string& body) {
    auto path = folder / "helper.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Uses the build's helper, and puts it back after a test replaced it.
class VideoThumbnailHelperTest : public VideoThumbnailTest {
protected:
    VideoThumbnailHelperTest() { VideoThumbnail::UseHelper(helper, std::chrono::seconds(30)); }
    ~VideoThumbnailHelperTest() override { VideoThumbnail::UseHelper(helper, std::chrono::seconds(30)); }
    std::optional<fs::path> helper = fs::path(RZ_TEST_THUMBNAILER);
};

TEST_F(VideoThumbnailHelperTest, TheFrameIsDecodedByTheBuildsHelper) {
    ASSERT_EQ(VideoThumbnail::Helper(), helper);
    auto thumbnail = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(QImage(QString::fromStdString(thumbnail->string())).width(), VideoThumbnail::LargeSize);
    // Without it the same thumbnail comes from this process.
    fs::remove(*thumbnail);
    VideoThumbnail::UseHelper(std::nullopt, std::chrono::seconds(30));
    thumbnail = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(QImage(QString::fromStdString(thumbnail->string())).width(), VideoThumbnail::LargeSize);
}

// The helper is looked for beside the program and in an installed program's libexec folder only: a
// file at any other place (such as the folder a build once had) is never run.
TEST_F(VideoThumbnailTest, TheHelperIsFoundOnlyRelativeToTheProgram) {
    auto executable = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, fs::perms::owner_all);
        return file;
    };
    const auto root = dir.Path() / "layouts";
    struct Case {
        const char* Name;
        std::vector<std::string> Helpers;  // relative to the case's folder
        bool Executable;
        std::optional<std::string> Found;
    };
    const std::vector<Case> cases{
        {"build", {"bin/rarezorurozo-thumbnailer"}, true, "bin/rarezorurozo-thumbnailer"},
        {"installed", {"libexec/rarezorurozo/rarezorurozo-thumbnailer"}, true,
         "libexec/rarezorurozo/rarezorurozo-thumbnailer"},
        {"both", {"bin/rarezorurozo-thumbnailer", "libexec/rarezorurozo/rarezorurozo-thumbnailer"}, true,
         "bin/rarezorurozo-thumbnailer"},
        {"elsewhere", {"build/bin/rarezorurozo-thumbnailer", "libexec/rarezorurozo-thumbnailer",
                       "bin/libexec/rarezorurozo/rarezorurozo-thumbnailer"}, true, std::nullopt},
        {"not executable", {"bin/rarezorurozo-thumbnailer"}, false, std::nullopt},
        {"none", {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto folder = root / c.Name;
        const auto program = executable(folder / "bin" / "rarezorurozo");
        for (const auto& helperFile : c.Helpers) {
            executable(folder / helperFile);
            if (!c.Executable) fs::permissions(folder / helperFile, fs::perms::owner_read | fs::perms::owner_write);
        }
        auto found = VideoThumbnail::HelperOf(program);
        if (c.Found)
            EXPECT_EQ(found, folder / *c.Found);
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

// The helper starts with its standard streams only: descriptors this process opened without
// close-on-exec stay behind.
TEST_F(VideoThumbnailHelperTest, TheHelperInheritsNoDescriptorOfTheProgram) {
    // At numbers the shell's own descriptors (from 10 up) never take.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::dup2(opened, 150), 150);
    ASSERT_EQ(::dup2(opened, 200), 200);
    ::close(opened);
    const auto report = dir.Path() / "descriptors.txt";
    VideoThumbnail::UseHelper(
        Script(dir.Path(), "for fd in 0 1 2 150 200; do [ -e /proc/$$/fd/$fd ] && echo $fd; done > '" +
                               report.string() + "'; exit 1"),
        std::chrono::seconds(10));
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(video));
    ::close(150);
    ::close(200);
    std::ifstream in(report);
    std::string seen, line;
    while (std::getline(in, line)) seen += line + " ";
    // The script's own redirection takes 1; 0 and 2 are the helper's /dev/null.
    EXPECT_EQ(seen, "0 1 2 ");
}

TEST_F(VideoThumbnailHelperTest, AHelperThatFailsHangsOrCrashesLeavesNoThumbnail) {
    struct Case {
        const char* Body;
        std::chrono::milliseconds Timeout;
    };
    for (const auto& [body, timeout] : {Case{"exit 1", std::chrono::seconds(10)},
                                        Case{"kill -SEGV $$", std::chrono::seconds(10)},
                                        Case{"echo half > \"$2\"; exec sleep 30", std::chrono::milliseconds(300)},
                                        Case{"echo done > \"$2\"; exit 3", std::chrono::seconds(10)}}) {
        SCOPED_TRACE(body);
        VideoThumbnail::UseHelper(Script(dir.Path(), body), timeout);
        auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(VideoThumbnail::GetOrCreate(video));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
        auto large = VideoThumbnail::CacheFileOf(video, "large");
        EXPECT_FALSE(fs::exists(large));
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(large.parent_path(), error))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

TEST_F(VideoThumbnailHelperTest, TheHelperWritesOnlyWhenItDecodedAFrame) {
    auto output = dir.Path() / "out.png";
    auto run = [&](const fs::path& input) {
        std::string program = helper->string(), in = input.string(), out = output.string();
        return std::system(("'" + program + "' '" + in + "' '" + out + "'").c_str());
    };
    EXPECT_EQ(run(video), 0);
    EXPECT_EQ(Tag(output, "Thumb::URI").toStdString(), VideoThumbnail::FileUri(video));
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(output);
    auto text = dir.Path() / "videos" / "notes.mkv";
    rz::test::WriteFile(text, "not a video");
    EXPECT_NE(run(text), 0);
    EXPECT_FALSE(fs::exists(output));
}

}  // namespace
}  // namespace rz::media::test
