#include "danmaku/sources/LocalDanmakuFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/Text.h"
#include "danmaku/engine/DanmakuParser.h"

namespace rz::danmaku {
namespace {

// Well-formed UTF-8: no stray continuation, overlong form, surrogate or value above U+10FFFF.
bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most of a comment file.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (n < 0 || end - p <= n) return false;
        if (c == 0xE0 && p[1] < 0xA0) return false;  // overlong
        if (c == 0xED && p[1] > 0x9F) return false;  // surrogate
        if (c == 0xF0 && p[1] < 0x90) return false;  // overlong
        if (c == 0xF4 && p[1] > 0x8F) return false;  // above U+10FFFF
        for (int i = 1; i <= n; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += n + 1;
    }
    return true;
}

std::string FromUtf16(std::string_view bytes, bool big) {
    if (bytes.size() % 2 != 0) throw LocalDanmakuFile::EncodingError("The danmaku file is cut off in the middle of a UTF-16 character.");
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return big ? (char32_t{a} << 8) | b : (char32_t{b} << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size() / 2 * 3 / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        core::AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
    }
    return out;
}

}  // namespace

std::string LocalDanmakuFile::DecodeText(std::string bytes) {
    const std::string_view b(bytes);
    if (b.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) || b.starts_with(std::string_view("\x00\x00\xFE\xFF", 4)))
        throw EncodingError("The danmaku file is UTF-32 text, which is not read.");
    if (b.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    else if (b.starts_with("\xFF\xFE")) return FromUtf16(b.substr(2), false);
    else if (b.starts_with("\xFE\xFF")) return FromUtf16(b.substr(2), true);
    else if (b.size() >= 2 && b[0] == '<' && b[1] == '\0') return FromUtf16(b, false);
    else if (b.size() >= 2 && b[0] == '\0' && b[1] == '<') return FromUtf16(b, true);
    if (!IsUtf8(bytes)) throw EncodingError("The danmaku file is neither UTF-8 nor UTF-16 text.");
    return bytes;
}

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
    return DecodeText(std::move(text));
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
