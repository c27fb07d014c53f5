/*
 * Tests the video thumbnail cache from the naming of its files to the helper process that decodes
 * frames. The fixture puts a copy of the shared clip in a temporary folder and points
 * XDG_CACHE_HOME there, so the entries GetOrCreate makes land beside it. The helper setting
 * outlives a single test, so tests that replace it use a fixture that sets the build's helper
 * before and after. Shell scripts play failing or logging helpers, and an AVI with edited headers
 * plays a giant picture. Some tests start the helper directly, to see its exit code, output and
 * peak memory without the cache between.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MediaFixtures.h"
#include "media/VideoThumbnail.h"
#include "support/PictureBombs.h"
#include "support/TempHome.h"

// POSIX leaves this declaration to the program; RunThumbnailer hands it to posix_spawn so the
// helper gets this process's environment.
extern char** environ;

namespace rz::media::test {
namespace {

namespace fs = std::filesystem;

// A picture that cannot be loaded, or one without the key, gives an empty text, so a comparison
// with the expected tag fails instead of crashing.
QString Tag(const fs::path& png, const char* key) {
    return QImage(QString::fromStdString(png.string())).text(QString::fromLatin1(key));
}

// Seconds since the Unix epoch, the form in which Thumb::MTime is stored. The file clock may count
// from another epoch, hence the step through to_sys; fractions of a second are cut off.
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

    // Members are initialised in this order, and the others take their paths from dir, so it has
    // to stay first. By the time the constructor body copies the clip, video already has its path.
    rz::test::TempDir dir;
    ScopedEnv cache;
    // The spaces and the # are there to need escaping: the URI ends in My%20clip%20%231.mp4, so a
    // tag or cache name built from the plain path would not match.
    fs::path video = dir.Path() / "videos" / "My clip #1.mp4";
};

TEST(VideoThumbnailNames, TheCacheFileIsTheMd5OfTheEscapedUri) {
    EXPECT_EQ(VideoThumbnail::FileUri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
    // The space becomes %20 and the # becomes %23. Each of the two Chinese characters is three
    // bytes in UTF-8 and gets three escapes, while the slashes stay as they are.
    EXPECT_EQ(VideoThumbnail::FileUri("/v/a b/#1 电影.mkv"), "file:///v/a%20b/%231%20%E7%94%B5%E5%BD%B1.mkv");
    // Dot segments are folded before the URI is built, so two spellings of one path share one
    // cache entry.
    EXPECT_EQ(VideoThumbnail::FileUri("/v/./x/../clip.mkv"), "file:///v/clip.mkv");
    ScopedEnv cache("XDG_CACHE_HOME", "/c");
    // The 32 hex digits are the hash of the URI from the first check, not of the path. Any change
    // to the escaping changes the name, and thumbnails stored by other programs would no longer be
    // found.
    EXPECT_EQ(VideoThumbnail::CacheFileOf("/home/jens/photos/me.png", "normal"),
              fs::path("/c/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

TEST(VideoThumbnailNames, ARelativeCacheHomeFallsBackToTheHomeFolder) {
    // The XDG base directory rules have a relative value ignored, not resolved against the working
    // directory, so HOME decides here.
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
    // The clip is 320x180; scaled by 0.8 it is 256x144.
    EXPECT_EQ(image.height(), 144) << "the 16:9 frame keeps its shape";
    EXPECT_EQ(Tag(*thumbnail, "Thumb::URI").toStdString(), VideoThumbnail::FileUri(video));
    EXPECT_EQ(Tag(*thumbnail, "Thumb::MTime").toLongLong(), MTime(video));
    // The mask keeps the nine read, write and execute bits, so this asks for exactly 0600.
    EXPECT_EQ(fs::status(*thumbnail).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Nothing half-written stays beside it.
    int files = 0;
    // Counts whatever is in the folder, so a temporary file left under any name would make it 2.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(thumbnail->parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(VideoThumbnailTest, ACurrentThumbnailOfAnotherProgramIsReused) {
    auto normal = VideoThumbnail::CacheFileOf(video, "normal");
    fs::create_directories(normal.parent_path());
    // A plain red picture shares nothing with the video's frames: only the two tags set below can
    // make it count as current.
    QImage image(128, 72, QImage::Format_RGB888);
    image.fill(Qt::red);
    image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(MTime(video)));
    ASSERT_TRUE(image.save(QString::fromStdString(normal.string()), "PNG"));
    EXPECT_EQ(VideoThumbnail::GetOrCreate(video), normal);
    // With no large file present, the normal one was really reused and not returned beside a new
    // decode.
    EXPECT_FALSE(fs::exists(VideoThumbnail::CacheFileOf(video, "large")));
}

TEST_F(VideoThumbnailTest, AChangedVideoGetsAFreshThumbnail) {
    auto first = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(first);
    // The time moves back, not forward. A check that only asked whether the thumbnail is newer
    // than the video would still accept the old one; comparing with the stored Thumb::MTime does
    // not.
    fs::last_write_time(video, fs::last_write_time(video) - std::chrono::hours(24));
    auto second = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(second);
    // The name depends on the path alone, so the fresh thumbnail replaces the stale one at the
    // same place.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(Tag(*second, "Thumb::MTime").toLongLong(), MTime(video));
}

TEST_F(VideoThumbnailTest, NoFrameMeansNoThumbnail) {
    auto text = dir.Path() / "videos" / "notes.mkv";
    rz::test::WriteFile(text, "not a video");
    // Content that is no video and a file that does not exist end the same way, in an empty result
    // and not an exception.
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(text));
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(dir.Path() / "videos" / "missing.mkv"));
    EXPECT_FALSE(fs::exists(VideoThumbnail::CacheFileOf(text, "large")));
}

TEST_F(VideoThumbnailTest, ACachedThumbnailIsReadOnlyWithinAThumbnailsBounds) {
    // What another program (or a broken one) may have left where the thumbnail goes, each tagged as
    // current: the cache is shared, so each is passed over and a thumbnail made afresh.
    const auto tagged = [&](QImage image) {
        // The tags must match the video exactly. With a stale tag the entry would be passed over
        // for that reason, and the test would say nothing about the bounds.
        image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(VideoThumbnail::FileUri(video)));
        image.setText(QStringLiteral("Thumb::MTime"), QString::number(MTime(video)));
        return rz::test::picturebombs::Encode(image, "png");
    };
    // This picture fits a thumbnail's size. In the first case it is the file that is too big, at
    // 24 << 20 bytes, or 24 MiB.
    QImage small(128, 72, QImage::Format_RGB32);
    small.fill(Qt::red);
    // At one bit a pixel, 5000x5000 takes about 3 MB here, and a uniform picture compresses to a
    // small file. So it is the dimensions, not the file size, that have to rule it out.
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
        // The case before left a finished thumbnail here, and mkfifo fails when the name is taken.
        fs::remove(large);
        if (entry.bytes.empty())
            ASSERT_EQ(::mkfifo(large.c_str(), 0600), 0);
        else
            rz::test::WriteFile(large, entry.bytes);
        // Runs on a thread of its own so that a blocked read shows up as a timeout. Both get() and
        // the future's destructor wait for that thread, which is why the pipe is opened for
        // writing first: that lets a stuck reader go. O_NONBLOCK keeps this open from hanging in
        // turn, since on a pipe without a reader it fails at once.
        auto made = std::async(std::launch::async, [&] { return VideoThumbnail::GetOrCreate(video); });
        const bool inTime = made.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // A reader still waiting on the pipe is let go: it reads its end.
        if (int fd = ::open(large.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        EXPECT_TRUE(inTime) << "the cache file was still being read";
        const auto thumbnail = made.get();
        ASSERT_EQ(thumbnail, large);
        // For the pipe this also shows that a real picture took its place.
        EXPECT_EQ(QImage(QString::fromStdString(large.string())).width(), VideoThumbnail::LargeSize);
    }
}

// A stand-in helper: a shell script that does what its body says.
fs::path HelperScript(const fs::path& folder, const std::string& body) {
    auto path = folder / "helper.sh";
    // The unnamed stream is closed at the end of this statement. The script has to be complete and
    // no longer open for writing when it is started, as Linux refuses to execute a file that is
    // being written.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Uses the build's helper, and puts it back after a test replaced it.
class VideoThumbnailHelperTest : public VideoThumbnailTest {
protected:
    VideoThumbnailHelperTest() { VideoThumbnail::UseHelper(helper, std::chrono::seconds(30)); }
    ~VideoThumbnailHelperTest() override { VideoThumbnail::UseHelper(helper, std::chrono::seconds(30)); }
    // The initialiser runs before the constructor's body, and the member lives until after the
    // destructor's, so both calls above pass the build's helper.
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
    // The first thumbnail was removed above; otherwise this call could return the cached file
    // without decoding anything.
    thumbnail = VideoThumbnail::GetOrCreate(video);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(QImage(QString::fromStdString(thumbnail->string())).width(), VideoThumbnail::LargeSize);
}

// The helper is looked for beside the program and in an installed program's libexec folder only: a
// file at any other place (such as the folder a build once had) is never run.
TEST_F(VideoThumbnailTest, TheHelperIsFoundOnlyRelativeToTheProgram) {
    // Makes the folders and a runnable file, and returns the path, so the same lambda serves for
    // the program and for its helpers.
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
    // "both" fixes the order: the file beside the program wins over the one in libexec.
    // "elsewhere" holds near misses: another bin folder, libexec without the program's own folder,
    // and a libexec below bin instead of beside it.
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
        // A folder for each case, so that a helper made for one case cannot be found by the next.
        const auto folder = root / c.Name;
        const auto program = executable(folder / "bin" / "rarezorurozo");
        for (const auto& helperFile : c.Helpers) {
            executable(folder / helperFile);
            // Only the helper loses its execute bit; the program keeps it. A file at the right
            // place that cannot be run has to count as no helper.
            if (!c.Executable) fs::permissions(folder / helperFile, fs::perms::owner_read | fs::perms::owner_write);
        }
        // Paths are compared by their text, not by the file they lead to. For "installed" the
        // result must therefore read <folder>/libexec/..., with no bin/.. left in the middle.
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
    // dup2 leaves close-on-exec off on the new descriptor, so 150 and 200 would reach the helper
    // unless they are closed on the way.
    ASSERT_EQ(::dup2(opened, 150), 150);
    ASSERT_EQ(::dup2(opened, 200), 200);
    ::close(opened);
    const auto report = dir.Path() / "descriptors.txt";
    // The script looks up each number under its own /proc entry and writes those that exist to the
    // report. It then exits with 1, so no thumbnail is expected and the report is the only result.
    VideoThumbnail::UseHelper(
        HelperScript(dir.Path(), "for fd in 0 1 2 150 200; do [ -e /proc/$$/fd/$fd ] && echo $fd; done > '" +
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
    // In turn: a plain failure, a death by signal, a hang after a partial output, and a complete
    // output with a failing exit code. $2 is the output path. The last case shows that the exit
    // code decides, not the presence of a file. With exec the sleep takes the shell's place, so
    // ending the helper ends the sleep too.
    for (const auto& [body, timeout] : {Case{"exit 1", std::chrono::seconds(10)},
                                        Case{"kill -SEGV $$", std::chrono::seconds(10)},
                                        Case{"echo half > \"$2\"; exec sleep 30", std::chrono::milliseconds(300)},
                                        Case{"echo done > \"$2\"; exit 3", std::chrono::seconds(10)}}) {
        SCOPED_TRACE(body);
        VideoThumbnail::UseHelper(HelperScript(dir.Path(), body), timeout);
        auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(VideoThumbnail::GetOrCreate(video));
        // Lies between the 300 ms timeout and the 30 s sleep, so a helper that was waited out
        // instead of stopped fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
        auto large = VideoThumbnail::CacheFileOf(video, "large");
        EXPECT_FALSE(fs::exists(large));
        // The cache folder may not exist after a failure. With an error code the iterator is then
        // simply at its end, and the loop finds nothing to report.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(large.parent_path(), error))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

TEST_F(VideoThumbnailHelperTest, TheHelperWritesOnlyWhenItDecodedAFrame) {
    auto output = dir.Path() / "out.png";
    auto run = [&](const fs::path& input) {
        std::string program = helper->string(), in = input.string(), out = output.string();
        // The quotes matter: unquoted, the spaces in the video's name would split it and the #
        // would start a shell comment. system() returns a wait status and not the exit code, so
        // the results are only compared with 0.
        return std::system(("'" + program + "' '" + in + "' '" + out + "'").c_str());
    };
    EXPECT_EQ(run(video), 0);
    EXPECT_EQ(Tag(output, "Thumb::URI").toStdString(), VideoThumbnail::FileUri(video));
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // The first run's output has to go, or the last check would find it and blame the second run.
    fs::remove(output);
    auto text = dir.Path() / "videos" / "notes.mkv";
    rz::test::WriteFile(text, "not a video");
    EXPECT_NE(run(text), 0);
    EXPECT_FALSE(fs::exists(output));
}

// One frame of grey MJPEG in AVI at the given size, made with ffmpeg once per process.
fs::path Picture(int width, int height) {
    static std::map<std::pair<int, int>, fs::path> made;
    // Encoding a large frame is slow, so each size is made once and shared by the tests that ask
    // for it.
    if (auto it = made.find({width, height}); it != made.end()) return it->second;
    auto file = FixtureVideo().parent_path() / (std::to_string(width) + "x" + std::to_string(height) + ".avi");
    std::string command =
        "timeout 120 ffmpeg -nostdin -v error -y -f lavfi -i color=c=gray:size=" + std::to_string(width) + "x" +
        std::to_string(height) + ":rate=1 -frames:v 1 -c:v mjpeg -q:v 31 -pix_fmt yuvj420p '" + file.string() +
        "' </dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(file)) ADD_FAILURE() << "ffmpeg made no " << file;
    // Stored even when ffmpeg failed: ADD_FAILURE does not leave the function, and a later call
    // gets the same path without another attempt.
    return made[{width, height}] = file;
}

// A picture whose headers (the AVI file's, its stream's and the JPEG frame's) say width x height over
// the pixels of a small one: what the helper reads of it before a decode is that size, and a decode
// would allocate the whole frame, but no encoder spends seconds and hundreds of MiB making it.
fs::path DeclaredPicture(int width, int height) {
    // The suffix keeps this file apart from a real picture of the same size made by Picture.
    const auto file = FixtureVideo().parent_path() / (std::to_string(width) + "x" + std::to_string(height) + "-declared.avi");
    if (fs::exists(file)) return file;
    std::string bytes = rz::test::ReadFile(Picture(16, 16));
    // AVI numbers are little-endian, lowest byte first: 16000 is 0x3E80 and is written as 80 3E 00
    // 00.
    auto put32 = [&](std::size_t at, int value) {
        for (int b = 0; b < 4; ++b) bytes[at + b] = char((value >> (8 * b)) & 0xFF);
    };
    // Reports a missing tag and still returns npos, so callers test for it before they write at an
    // offset.
    auto find = [&](const std::string& what) {
        const auto at = bytes.find(what);
        if (at == std::string::npos) ADD_FAILURE() << "the small picture has no " << what;
        return at;
    };
    // The main header's dwWidth and dwHeight, the stream format's biWidth and biHeight.
    if (const auto avih = find("avih"); avih != std::string::npos) put32(avih + 40, width), put32(avih + 44, height);
    // Offsets count from the chunk's name. Name and size take 8 bytes and biSize 4, so biWidth is
    // at 12 and biHeight at 16. In avih above, eight 4-byte fields come before the width: 8 + 32 =
    // 40.
    if (const auto strf = find("strf"); strf != std::string::npos) put32(strf + 12, width), put32(strf + 16, height);
    // The frame's SOF0: length, precision, then height and width, big-endian.
    if (const auto sof = bytes.find("\xFF\xC0", find("movi")); sof != std::string::npos) {
        // The marker takes bytes 0 and 1, the length 2 and 3 and the precision 4, so the height
        // starts at 5 and the width at 7. A height of 16000 puts 0x3E at 5 and 0x80 at 6. The
        // search starts at movi so that it looks at frame data, not at the headers before it.
        bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height & 0xFF);
        bytes[sof + 7] = char(width >> 8), bytes[sof + 8] = char(width & 0xFF);
    } else {
        ADD_FAILURE() << "the small picture has no JPEG frame header";
    }
    rz::test::WriteFile(file, bytes);
    return file;
}

struct HelperRun {
    // -1 means the helper was not started or not waited for, -2 that it did not exit by itself, as
    // after a signal; other values are its exit code.
    int Status = -1;
    long PeakMiB = 0;  // getrusage of the child; it counts this process's memory at the start too
    std::chrono::milliseconds Took{};
};

HelperRun RunThumbnailer(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{RZ_TEST_THUMBNAILER};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    HelperRun run;
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest of all children waited for so far, and one 8K run would spoil the later cases.
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    run.Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    // Linux gives ru_maxrss in KiB.
    run.PeakMiB = usage.ru_maxrss / 1024;
    return run;
}

// Each picture size against each of the helper's bounds: a sane 8K picture is read under the large
// bound, a giant one (its frame alone takes 366 MiB) is refused before it is decoded.
TEST_F(VideoThumbnailHelperTest, AGiantPictureIsRefusedBeforeItIsDecoded) {
    // At 1.5 bytes a pixel the 8K frame takes about 47 MiB and the giant 16000 * 16000 * 1.5 =
    // 384,000,000 bytes, the 366 MiB named above.
    const auto eightK = Picture(7680, 4320), giant = DeclaredPicture(16000, 16000);
    struct Case {
        const char* Name;
        fs::path Video;
        bool Large;
        int Status;
    };
    // LargeInputExit says that the ordinary bound was too small, which the giant gets as well as
    // the 8K picture. Under the large bound there is nothing further to try, so the giant ends
    // with a plain 1.
    const std::vector<Case> cases{
        {"small", video, false, 0},
        {"small, large bound", video, true, 0},
        {"8K", eightK, false, VideoThumbnail::LargeInputExit},
        {"8K, large bound", eightK, true, 0},
        {"giant", giant, false, VideoThumbnail::LargeInputExit},
        {"giant, large bound", giant, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto output = dir.Path() / "out.png";
        std::vector<std::string> args{c.Video.string(), output.string()};
        // The option goes before the input and output paths.
        if (c.Large) args.insert(args.begin(), "--large");
        const auto run = RunThumbnailer(args);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(fs::exists(output), c.Status == 0);
        if (c.Status == 0) {
            EXPECT_EQ(QImage(QString::fromStdString(output.string())).width(), VideoThumbnail::LargeSize);
        }
        const auto bound = (c.Large ? VideoThumbnail::LargeMemory : VideoThumbnail::OrdinaryMemory) >> 20;
        EXPECT_LT(run.PeakMiB, static_cast<long>(bound));
        if (c.Video == giant) {
            // The undecoded run has to stay below the 366 MiB of the frame alone, so 300 tells the
            // two apart even where the bound itself is higher.
            EXPECT_LT(run.PeakMiB, 300) << "the giant frame was decoded";
            EXPECT_LT(run.Took, std::chrono::seconds(5));
        }
        fs::remove(output);
    }
}

// Through the cache: the 8K picture gets its thumbnail by the second, larger run; the giant one none.
TEST_F(VideoThumbnailHelperTest, ALargeVideoIsReadAgainUnderTheLargeBound) {
    const auto eightK = Picture(7680, 4320), giant = DeclaredPicture(16000, 16000);
    auto thumbnail = VideoThumbnail::GetOrCreate(eightK);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(QImage(QString::fromStdString(thumbnail->string())).width(), VideoThumbnail::LargeSize);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(VideoThumbnail::GetOrCreate(giant));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Runs at once hold no more than the joint bound together, large ones taking twice an ordinary
// one's share, and ordinary runs still go four at a time.
TEST_F(VideoThumbnailHelperTest, RunsAtOnceStayWithinTheJointBound) {
    const auto log = dir.Path() / "runs.log";
    // Logs "+<mode>" once it runs and "-<mode>" before it ends; the big videos are over the ordinary bound.
    const std::string logged = " >> '" + log.string() + "'\n";
    // A big video's ordinary run exits with 3 before it logs, so the log shows only its large run.
    // That 3 has to be the code taken as LargeInputExit, or no large run follows. The sleep makes
    // runs overlap, and the final exit 1 keeps thumbnails out of the cache.
    const std::string body = "mode=ordinary\n"
                             "[ \"$1\" = --large ] && mode=large\n"
                             "case \"$*\" in *big-*) [ $mode = ordinary ] && exit 3;; esac\n"
                             "echo \"+$mode\"" +
                             logged + "sleep 0.3\necho \"-$mode\"" + logged + "exit 1";
    VideoThumbnail::UseHelper(HelperScript(dir.Path(), body), std::chrono::seconds(20));
    struct Seen {
        unsigned long long MostHeld = 0;
        int Large = 0, MostOrdinaryAtOnce = 0;
    };
    // Runs the videos' thumbnails at once and replays the log of the runs.
    auto runAll = [&](const std::vector<std::string>& names) {
        // The second call must not count the runs of the first.
        fs::remove(log);
        std::vector<std::future<std::optional<fs::path>>> runs;
        for (const auto& name : names) {
            const auto file = dir.Path() / "videos" / name;
            // The two lists share names such as clip-1.mp4, so the copy has to accept a file that
            // is already there.
            fs::copy_file(FixtureVideo(), file, fs::copy_options::overwrite_existing);
            runs.push_back(std::async(std::launch::async, [file] { return VideoThumbnail::GetOrCreate(file); }));
        }
        // Waits for all the runs, so the log is complete before it is read.
        for (auto& r : runs) EXPECT_FALSE(r.get());
        const std::map<std::string, unsigned long long> share{{"ordinary", VideoThumbnail::OrdinaryMemory},
                                                              {"large", VideoThumbnail::LargeMemory}};
        Seen seen;
        unsigned long long held = 0;
        int ordinaryAtOnce = 0;
        std::ifstream in(log);
        std::string line;
        // A run logs its start after it began and its end before it is over, so the sum replayed
        // here can fall short of what was really held but not exceed it.
        while (std::getline(in, line)) {
            const auto mode = line.substr(1);
            const int step = line[0] == '+' ? 1 : -1;
            // The negative step wraps around in the unsigned sum and comes out as a subtraction:
            // one "+ordinary" followed by one "-ordinary" gives 0 again.
            held += step * static_cast<long long>(share.at(mode));
            if (mode == "ordinary")
                ordinaryAtOnce += step;
            else if (step > 0)
                ++seen.Large;
            EXPECT_LE(held, VideoThumbnail::HelperMemory) << "after " << line;
            seen.MostHeld = std::max(seen.MostHeld, held);
            seen.MostOrdinaryAtOnce = std::max(seen.MostOrdinaryAtOnce, ordinaryAtOnce);
        }
        // Anything left over means a script that logged its start but was stopped before its end.
        EXPECT_EQ(held, 0u);
        return seen;
    };

    std::vector<std::string> mixed, ordinary;
    // 0, 3, 6 and 9 become big videos, which gives the 4 large runs expected below.
    for (int i = 0; i < 12; ++i) mixed.push_back((i % 3 == 0 ? "big-" : "clip-") + std::to_string(i) + ".mp4");
    for (int i = 0; i < 8; ++i) ordinary.push_back("clip-" + std::to_string(i) + ".mp4");
    EXPECT_EQ(runAll(mixed).Large, 4);
    const auto seen = runAll(ordinary);
    EXPECT_EQ(seen.MostOrdinaryAtOnce, 4);
    // Four ordinary shares fill the joint bound exactly. As a large run takes two of them, at most
    // two large runs, or one large and two ordinary, fit at once.
    EXPECT_EQ(seen.MostHeld, VideoThumbnail::HelperMemory);
}

}  // namespace
}  // namespace rz::media::test
