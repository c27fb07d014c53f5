#include "danmaku/sources/LocalDanmakuFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "danmaku/engine/DanmakuParser.h"

namespace rz::danmaku {

std::string LocalDanmakuFile::ReadText(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("Cannot read the danmaku file: " + ec.message());
    if (size > MaxBytes) throw std::runtime_error("The danmaku file is too large.");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the danmaku file.");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::filesystem::path> LocalDanmakuFile::BesideVideo(const std::filesystem::path& video) {
    if (video.empty() || !video.has_parent_path()) return std::nullopt;
    auto candidate = video.parent_path() / (video.stem().string() + ".xml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
    return candidate;
}

std::vector<DanmakuItem> LocalDanmakuFile::Load(const std::filesystem::path& path, std::uint32_t& count) {
    return DanmakuParser::FromXml(ReadText(path), true, count);
}

}  // namespace rz::danmaku
