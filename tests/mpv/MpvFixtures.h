#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mpv/MpvClient.h"

namespace rz::mpv::test {

// Media made with ffmpeg once per process in a temporary folder.
struct MpvFixtures {
    std::filesystem::path Folder;
    // 5 s testsrc2, audio "Main" (jpn) and "Commentary" (eng), subtitles "Full" (eng) and "Signs"
    // (chi), chapters "Opening" at 0 s and "Part B" at 2 s.
    std::filesystem::path Rich;
    std::filesystem::path Clip1, Clip4, Clip5;  // exactly 1, 4 and 5 seconds, video and audio
    std::filesystem::path OddName;              // a copy of Clip4 whose name holds '"', ',' and spaces
    std::filesystem::path Subtitle;             // an SRT file whose name holds '"', ',', '=' and spaces
    std::filesystem::path Pattern;              // 4 s: red, green / blue, white quadrants
    // 2 s, two audio tracks whose titles are long (kLongAudioTitle and a longer one).
    std::filesystem::path LongTracks;
    static constexpr const char* kLongAudioTitle = "English - Dolby Digital 5.1 - Director's commentary (default)";

    // Throws with ffmpeg's output when a file cannot be made.
    static const MpvFixtures& Get();
};

// Runs the function until it returns true or the timeout passes; returns its last answer.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             const std::function<void()>& pump = {});

// A client without a configuration, its sound and video going nowhere, logging to `logger` when one is
// given; throws when it cannot be made.
std::shared_ptr<MpvClient> NullOutputClient(std::shared_ptr<spdlog::logger> logger = nullptr);

// The process's peak resident size so far, in bytes.
std::int64_t PeakResidentBytes();

}  // namespace rz::mpv::test
