#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace rz::media {

// Video thumbnails in the freedesktop thumbnail cache ($XDG_CACHE_HOME/thumbnails, else
// ~/.cache/thumbnails): a PNG named after the MD5 of the file's URI, tagged with that URI and the
// file's modification time. A thumbnail other programs made is reused; a missing or stale one is
// made from a frame of the video (libavformat, libavcodec, libswscale) and stored in "large". The
// frame is decoded by a helper program in a process of its own, at a low priority: the decoders'
// memory goes with it, and a damaged file that crashes or hangs them costs only its thumbnail.
//
// The helper's memory is bounded by the size of the picture. A video up to OrdinaryPixels is read
// under OrdinaryMemory of address space; a larger one (the helper answers LargeInputExit) is read
// again under LargeMemory, up to LargestPixels, and anything larger is refused before a frame is
// decoded. All helper runs together reserve at most HelperMemory: a run waits its turn until its
// bound fits. The bounds are sized from the peaks of sane videos (a 4K 10-bit HEVC takes about
// 300 MiB, an 8K one about 580 MiB) with room to spare.
class VideoThumbnail {
public:
    static constexpr int LargeSize = 256;

    static constexpr long long OrdinaryPixels = 4096LL * 2304;  // 4K, also DCI
    static constexpr long long LargestPixels = 8192LL * 4608;   // 8K, also DCI
    static constexpr unsigned long long OrdinaryMemory = 512ull << 20;
    static constexpr unsigned long long LargeMemory = 1ull << 30;
    static constexpr unsigned long long HelperMemory = 2ull << 30;
    // The helper's exit status for a video over the picture size it was started for.
    static constexpr int LargeInputExit = 3;

    // The cache file of the video's thumbnail, made when needed; nothing when no frame could be
    // decoded. Blocking: call it off the UI thread.
    static std::optional<std::filesystem::path> GetOrCreate(const std::filesystem::path& video);

    // The helper of the running program (HelperOf); without one the frame is decoded in this process.
    static std::optional<std::filesystem::path> Helper();
    // The helper of the program at `program`: beside it (a build) or in its ../libexec/rarezorurozo
    // (installed); never anywhere else. It runs with only its standard streams open.
    static std::optional<std::filesystem::path> HelperOf(const std::filesystem::path& program);
    // Replaces the helper (none: decode in this process) and how long it may run before it is killed.
    static void UseHelper(std::optional<std::filesystem::path> helper, std::chrono::milliseconds timeout);
    // The helper's main: [--large] <video> <png to write>; 0 once the tagged thumbnail is written,
    // LargeInputExit when the video is over OrdinaryPixels and --large was not given.
    static int HelperMain(int argc, char** argv);

    // "file://" and the percent-escaped absolute path.
    static std::string FileUri(const std::filesystem::path& file);
    static std::filesystem::path CacheFolder();
    // The cache file for the video in a size folder ("normal", "large").
    static std::filesystem::path CacheFileOf(const std::filesystem::path& video, const std::string& size);
};

}  // namespace rz::media
