#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"

namespace rz::danmaku {

// A comment XML file the user attached to an item, or the one beside a local video.
class LocalDanmakuFile {
public:
    static constexpr std::uintmax_t MaxBytes = 512ull * 1024 * 1024;

    // The file's bytes are neither UTF-8 (with or without its byte-order mark) nor UTF-16.
    class EncodingError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The whole file as UTF-8 text; throws std::runtime_error when it cannot be read or is too
    // large, EncodingError when it is not text this reads.
    static std::string ReadText(const std::filesystem::path& path);
    // File bytes as UTF-8: UTF-8 with or without its mark, UTF-16 little or big endian with its
    // mark (or without one, when the text starts with "<"). Throws EncodingError otherwise.
    static std::string DecodeText(std::string bytes);
    // The video's folder and base name with ".xml", when such a file exists.
    static std::optional<std::filesystem::path> BesideVideo(const std::filesystem::path& video);
    // The file's comments, folded, sorted; count is the number of comment elements in it.
    static std::vector<DanmakuItem> Load(const std::filesystem::path& path, std::uint32_t& count);
};

}  // namespace rz::danmaku
