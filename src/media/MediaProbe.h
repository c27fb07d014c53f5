#pragma once

#include <filesystem>
#include <optional>

namespace rz::media {

// What a media file's container tells about it (libavformat).
class MediaProbe {
public:
    // The length of a media file in seconds, or nothing when the file cannot be read or tells no
    // length. Blocking: call it off the UI thread.
    static std::optional<double> Duration(const std::filesystem::path& file);
};

}  // namespace rz::media
