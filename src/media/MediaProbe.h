#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace rz::media {

// What a media file's container tells about it (libavformat). The file is read by the thumbnail
// helper (VideoThumbnail::Helper) in a process of its own, which stays to answer the next files and is
// killed when one takes longer than the timeout; without a helper it is read in this process. Only
// regular files are read, as LocalMedia opens them.
class MediaProbe {
public:
    // The length of a media file in seconds, or nothing when the file cannot be read, tells no length
    // or takes longer than the timeout. Blocking: call it off the UI thread.
    static std::optional<double> Duration(const std::filesystem::path& file);

    static constexpr std::chrono::milliseconds HelperIdle{60'000};

    // Replaces the helper (none: read in this process), how long one file may take and how long a
    // helper waits for its next question before it leaves (at most HelperIdle).
    static void UseHelper(std::optional<std::filesystem::path> helper, std::chrono::milliseconds timeout,
                          std::chrono::milliseconds idle = HelperIdle);
    // The helper's answering loop: NUL-terminated paths on standard input, one line per path on
    // standard output (the length, or "-"); ends when the input ends or stays idle for `idle`.
    static int HelperMain(std::chrono::milliseconds idle);
};

}  // namespace rz::media
