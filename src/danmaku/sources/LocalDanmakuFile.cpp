/*
 * Turns a comment XML file on disk into danmaku items. Load calls ReadText, which checks the size
 * and reads the bytes, and ReadText passes them to DecodeText, which settles the encoding; the
 * UTF-8 text then goes to DanmakuParser. Both limits are checked ahead of the step they bound:
 * bytes before the buffer is allocated, comments before parsing.
 */
#include "danmaku/sources/LocalDanmakuFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/Text.h"
#include "danmaku/engine/DanmakuParser.h"

namespace rz::danmaku {
namespace {

std::string FromUtf16(std::string_view bytes, bool big) {
    if (bytes.size() % 2 != 0) throw LocalDanmakuFile::EncodingError("The danmaku file is cut off in the middle of a UTF-16 character.");
    return core::Utf16ToUtf8(bytes, big);
}

}  // namespace

std::string LocalDanmakuFile::DecodeText(std::string bytes) {
    const std::string_view b(bytes);
    // Tested ahead of the UTF-16 marks, because FF FE 00 00 also begins with the UTF-16 mark FF
    // FE. The length 4 keeps the zero bytes, at which the literal would otherwise end.
    if (b.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) || b.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)))
        throw EncodingError("The danmaku file is UTF-32 text, which is not read.");
    // The erase shifts the bytes that b views, so b is not read after it. Without a mark, 3C 00
    // tells little endian and 00 3C big endian.
    if (b.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    else if (b.starts_with("\xFF\xFE")) return FromUtf16(b.substr(2), false);
    else if (b.starts_with("\xFE\xFF")) return FromUtf16(b.substr(2), true);
    else if (b.size() >= 2 && b[0] == '<' && b[1] == '\0') return FromUtf16(b, false);
    else if (b.size() >= 2 && b[0] == '\0' && b[1] == '<') return FromUtf16(b, true);
    if (!core::IsValidUtf8(bytes)) throw EncodingError("The danmaku file is neither UTF-8 nor UTF-16 text.");
    return bytes;
}

std::string LocalDanmakuFile::ReadText(const std::filesystem::path& path, LocalDanmakuLimits limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("Cannot read the danmaku file: " + ec.message());
    if (size > limits.Bytes)
        throw TooLargeError("The danmaku file holds " + std::to_string(size) + " bytes, more than " +
                            std::to_string(limits.Bytes) + ".");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the danmaku file.");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives a shorter text here instead of one padded
    // with zeros.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return DecodeText(std::move(text));
}

std::optional<std::filesystem::path> LocalDanmakuFile::BesideVideo(const std::filesystem::path& video) {
    if (video.empty() || !video.has_parent_path()) return std::nullopt;
    // For /v/a.b.mkv the stem is a.b, so the candidate is /v/a.b.xml.
    auto candidate = video.parent_path() / (video.stem().string() + ".xml");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) return std::nullopt;
    return candidate;
}

std::vector<DanmakuItem> LocalDanmakuFile::Load(const std::filesystem::path& path, std::uint32_t& count,
                                                LocalDanmakuLimits limits) {
    const std::string text = ReadText(path, limits);
    // Counted before they are read: each one read holds far more than its bytes in the file.
    std::size_t elements = 0;
    // Stops at the first element past the limit: with a limit of 2 the third match throws.
    for (auto at = text.find("<d p=\""); at != std::string::npos; at = text.find("<d p=\"", at + 1))
        if (++elements > limits.Comments)
            throw TooLargeError("The danmaku file holds more than " + std::to_string(limits.Comments) + " comments.");
    return DanmakuParser::FromXml(text, true, count);
}

}  // namespace rz::danmaku
