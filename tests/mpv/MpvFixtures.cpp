/*
 * Builds the media that the player tests share by running ffmpeg, and offers small helpers for
 * creating silent clients, polling and measuring memory. MpvFixtures::Get calls Make on first use;
 * Make writes the text inputs, encodes each file through Run and returns their paths. Paths and
 * titles pass through Quote on their way to the shell, since some hold spaces, quotes or
 * apostrophes. The folder lives until the process exits normally, so tests may add files of their
 * own to it.
 */
#include "MpvFixtures.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include <unistd.h>

namespace rz::mpv::test {

namespace {

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the word, adds an escaped quote and opens the word again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Joins stderr to stdout so that ffmpeg's messages end up in the exception. The output is read to
// its end before the exit status is asked for, because a child facing a full pipe would block.
void Run(const std::string& command) {
    std::string full = command + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(full.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("Cannot start: " + command);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
    // Released from the pointer first, so the stream is closed exactly once and its exit status
    // can be read. The pointer's own pclose serves only when an exception leaves the loop above.
    int status = pclose(pipe.release());
    if (status != 0) throw std::runtime_error("Command failed: " + command + "\n" + output);
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

MpvFixtures Make() {
    MpvFixtures f;
    // The process id keeps test programs that run side by side out of each other's folders.
    f.Folder = std::filesystem::temp_directory_path() / ("rz-mpv-fixtures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f.Folder);
    // The exit handler can capture nothing, so the path has to be static. It is constructed before
    // the handler is registered, and exit works in reverse order, so the handler still finds it
    // alive.
    static std::filesystem::path folder = f.Folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    auto p = [&](const std::string& name) { return f.Folder / name; };
    const std::string ff = "ffmpeg -nostdin -v error -y ";

    Write(p("sub-en.srt"), "1\n00:00:00,000 --> 00:00:04,000\nHello\n");
    Write(p("sub-zh.srt"), "1\n00:00:00,500 --> 00:00:03,000\nSign\n");
    Write(p("chapters.txt"),
          ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n"
          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=5000\ntitle=Part B\n");
    f.Rich = p("rich.mkv");
    // Inputs are numbered in the order given: 0 is the video, 1 and 2 the tones, 3 and 4 the
    // subtitles, 5 the chapter file. The map options rely on that order, so a new input belongs at
    // the end.
    Run(ff + "-f lavfi -i testsrc2=d=5:s=320x180:r=25 -f lavfi -i sine=f=440:d=5 -f lavfi -i sine=f=880:d=5 " +
        "-i " + Quote(p("sub-en.srt")) + " -i " + Quote(p("sub-zh.srt")) + " -i " + Quote(p("chapters.txt")) +
        " -map 0:v -map 1:a -map 2:a -map 3:s -map 4:s -map_chapters 5 -c:v libx264 -preset ultrafast -c:a aac " +
        "-c:s srt -metadata:s:a:0 language=jpn -metadata:s:a:0 title=Main -metadata:s:a:1 language=eng " +
        "-metadata:s:a:1 title=Commentary -metadata:s:s:0 language=eng -metadata:s:s:0 title=Full " +
        "-metadata:s:s:1 language=chi -metadata:s:s:1 title=Signs " + Quote(f.Rich.string()));

    // The -t option cuts the whole output at the given length, so clip(4) gives clip4.mkv with
    // four seconds of picture and sound.
    auto clip = [&](int seconds) {
        auto path = p("clip" + std::to_string(seconds) + ".mkv");
        Run(ff + "-f lavfi -i testsrc2=d=" + std::to_string(seconds) + ":s=160x90:r=25 -f lavfi -i sine=d=" +
            std::to_string(seconds) + " -c:v libx264 -preset ultrafast -c:a pcm_s16le -t " + std::to_string(seconds) +
            " " + Quote(path.string()));
        return path;
    };
    f.Clip1 = clip(1);
    f.Clip4 = clip(4);
    f.Clip5 = clip(5);
    f.OddName = p("odd \"name\", with, commas.mkv");
    std::filesystem::copy_file(f.Clip4, f.OddName, std::filesystem::copy_options::overwrite_existing);
    f.Subtitle = p("odd \"sub\",start=3, x.srt");
    std::filesystem::copy_file(p("sub-en.srt"), f.Subtitle, std::filesystem::copy_options::overwrite_existing);

    f.Pattern = p("pattern.mkv");
    // Four 160x90 colours are stacked into one 320x180 picture. Full chroma resolution and
    // lossless coding keep the colours from bleeding across the quadrant borders.
    Run(ff + "-f lavfi -i color=c=red:s=160x90:d=4:r=25 -f lavfi -i color=c=lime:s=160x90:d=4:r=25 " +
        "-f lavfi -i color=c=blue:s=160x90:d=4:r=25 -f lavfi -i color=c=white:s=160x90:d=4:r=25 " +
        "-filter_complex '[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv444p' -c:v libx264 " +
        "-preset ultrafast -qp 0 " + Quote(f.Pattern.string()));

    f.LongTracks = p("long-tracks.mkv");
    // The first title holds an apostrophe, which would end a plainly quoted shell word.
    Run(ff + "-f lavfi -i testsrc2=d=2:s=160x90:r=25 -f lavfi -i sine=f=440:d=2 -f lavfi -i sine=f=880:d=2 " +
        "-map 0:v -map 1:a -map 2:a -c:v libx264 -preset ultrafast -c:a aac -metadata:s:a:0 language=eng " +
        "-metadata:s:a:0 title=" + Quote(MpvFixtures::kLongAudioTitle) + " -metadata:s:a:1 language=jpn " +
        "-metadata:s:a:1 title=" +
        Quote("Japanese - DTS-HD Master Audio 7.1 - Original theatrical mix with restored effects") + " " +
        Quote(f.LongTracks.string()));
    return f;
}

}  // namespace

// The static is initialised once even when threads race for it. If Make throws, it stays
// uninitialised and the next call tries again.
const MpvFixtures& MpvFixtures::Get() {
    static const MpvFixtures fixtures = Make();
    return fixtures;
}

// Throws instead of using a test macro, so a caller never receives a client whose video output was
// not set.
std::shared_ptr<MpvClient> NullOutputClient(std::shared_ptr<spdlog::logger> logger) {
    MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null";
    auto client = MpvClient::CreateAsync(options, std::move(logger));
    if (client->SetVideoOutputAsync(VideoOutputType::Null).IsFailed())
        throw std::runtime_error("the null video output could not be set");
    return client;
}

std::int64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives this value in kB: a line with 2048 kB yields 2048 * 1024 = 2097152. Parsing
    // skips the blanks before the number and stops at the unit. Without such a line the result is
    // 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// The condition is tested before the deadline, so it is asked at least once even with a zero
// timeout. Both functions run on the calling thread, pump first, and a slow one can carry the wait
// past its limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             const std::function<void()>& pump) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (pump) pump();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace rz::mpv::test
