#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"

namespace rz::danmaku {

// What one file may hold: a busy film's full history is some hundred thousand comments, a few tens
// of MB; each comment read holds some 250 bytes, so the bound on comments bounds the memory too.
struct LocalDanmakuLimits {
    std::uintmax_t Bytes = std::uintmax_t{128} << 20;
    std::size_t Comments = 1'500'000;
};

// A comment XML file the user attached to an item, or the one beside a local video.
class LocalDanmakuFile {
public:
    // The file's bytes are neither UTF-8 (with or without its byte-order mark) nor UTF-16.
    class EncodingError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The file holds more bytes or comments than its limits; nothing of it is kept.
    class TooLargeError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The whole file as UTF-8 text; throws std::runtime_error when it cannot be read, TooLargeError
    // when it is larger than the limit, EncodingError when it is not text this reads.
    static std::string ReadText(const std::filesystem::path& path, LocalDanmakuLimits limits = {});
    // File bytes as UTF-8: UTF-8 with or without its mark, UTF-16 little or big endian with its
    // mark (or without one, when the text starts with "<"). Throws EncodingError otherwise.
    static std::string DecodeText(std::string bytes);
    // The video's folder and base name with ".xml", when such a file exists.
    static std::optional<std::filesystem::path> BesideVideo(const std::filesystem::path& video);
    // The file's comments, folded, sorted; count is the number of comment elements in it. A file
    // with more comment elements than the limit throws TooLargeError before any is read.
    static std::vector<DanmakuItem> Load(const std::filesystem::path& path, std::uint32_t& count,
                                         LocalDanmakuLimits limits = {});
};

}  // namespace rz::danmaku
