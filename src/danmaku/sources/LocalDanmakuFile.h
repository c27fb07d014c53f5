#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "danmaku/engine/DanmakuItem.h"

namespace rz::danmaku {

// A comment XML file the user attached to an item, or the one beside a local video.
class LocalDanmakuFile {
public:
    static constexpr std::uintmax_t MaxBytes = 512ull * 1024 * 1024;

    // The whole file as text; throws std::runtime_error when it cannot be read or is too large.
    static std::string ReadText(const std::filesystem::path& path);
    // The video's folder and base name with ".xml", when such a file exists.
    static std::optional<std::filesystem::path> BesideVideo(const std::filesystem::path& video);
    // The file's comments, folded, sorted; count is the number of comment elements in it.
    static std::vector<DanmakuItem> Load(const std::filesystem::path& path, std::uint32_t& count);
};

}  // namespace rz::danmaku
