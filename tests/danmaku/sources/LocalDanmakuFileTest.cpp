/*
 * Checks how a local comment file is decoded and parsed, and when it is refused. The file cases
 * write their bytes to one temporary path and read them back: UTF-8 and UTF-16 must give the same
 * text with or without a byte order mark, other bytes raise an encoding error, and files past the
 * limits raise a size error. The UTF-16 input is built from the same UTF-8 body, so one expected
 * text serves all accepted encodings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "danmaku/sources/LocalDanmakuFile.h"

namespace rz::danmaku {
namespace {

const std::string Body = "<?xml version=\"1.0\"?><i><d p=\"1.5,1,25,255\">h\xC3\xA9llo \xF0\x9F\x98\x80</d>"
                         "<d p=\"2,5,25,0\">\xE5\xBC\xB9\xE5\xB9\x95</d></i>";

// Expects well-formed UTF-8, since continuation bytes are read without a length check. It adds no
// byte order mark; callers put one in front.
std::string Utf16(const std::string& utf8, bool big) {
    std::string out;
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        char32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // A character past 0xFFFF takes two units of ten bits each: 0x10400 leaves 0x400,
            // which gives 0xD801 and 0xDC00.
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    for (char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += big ? hi : lo;
        out += big ? lo : hi;
    }
    return out;
}

class LocalDanmakuFileTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& bytes) {
        // The stream is a temporary, so the file is closed by the end of this statement and can be
        // read at once. Opening it truncates what an earlier case wrote.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    ~LocalDanmakuFileTest() override { std::filesystem::remove(path); }
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("rz-local-danmaku-" + std::to_string(::getpid()) + ".xml");
};

TEST_F(LocalDanmakuFileTest, ReadsUtf8AndUtf16WithTheirMarks) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Body},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Body},
        {"UTF-16 little endian with its mark", "\xFF\xFE" + Utf16(Body, false)},
        {"UTF-16 big endian with its mark", "\xFE\xFF" + Utf16(Body, true)},
        {"UTF-16 little endian without a mark", Utf16(Body, false)},
        {"UTF-16 big endian without a mark", Utf16(Body, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalDanmakuFile::ReadText(Write(c.bytes)), Body);
        std::uint32_t count = 0;
        auto list = LocalDanmakuFile::Load(path, count);
        EXPECT_EQ(count, 2u);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].Text, "h\xC3\xA9llo \xF0\x9F\x98\x80");
        EXPECT_EQ(list[1].Text, "\xE5\xBC\xB9\xE5\xB9\x95");
    }
}

TEST_F(LocalDanmakuFileTest, OtherBytesAreAnEncodingError) {
    // The UTF-32 case starts with the same two bytes as the UTF-16 little endian mark and must
    // still be refused; its zero bytes need the explicit length. The cut case has an odd byte left
    // over.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"GBK", "<i><d p=\"1,1,25,0\">\xB5\xAF\xC4\xBB</d></i>"},
        {"Latin-1", "<i><d p=\"1,1,25,0\">caf\xE9</d></i>"},
        {"UTF-32 little endian", std::string("\xFF\xFE\0\0<\0\0\0", 8)},
        {"UTF-16 cut in a character", "\xFF\xFE" + Utf16(Body, false) + "x"},
        {"overlong UTF-8", "<i>\xC0\xBC</i>"},
        {"UTF-8 surrogate", "<i>\xED\xA0\x80</i>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        EXPECT_THROW(LocalDanmakuFile::ReadText(path), LocalDanmakuFile::EncodingError);
        std::uint32_t count = 0;
        EXPECT_THROW(LocalDanmakuFile::Load(path, count), LocalDanmakuFile::EncodingError);
    }
    // A lone surrogate in UTF-16 is a replacement character, not a failure.
    EXPECT_EQ(LocalDanmakuFile::DecodeText(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8)), "a\xEF\xBF\xBD" "b");
}

// A file of hundreds of megabytes of tiny comments held gigabytes once read: the file's bytes and
// its comments are counted before anything of it is read.
TEST_F(LocalDanmakuFileTest, HostileFilesAreRefusedOrReadWithinTheLimits) {
    const LocalDanmakuLimits limits{4096, 50};
    auto comments = [](std::size_t n) {
        std::string xml = "<i>";
        for (std::size_t i = 0; i < n; ++i)
            xml += "<d p=\"" + std::to_string(i * 30) + ",1,25,0\">c" + std::to_string(i) + "</d>";
        return xml + "</i>";
    };
    // Written out, c would be ten times b, and b ten times a: 100 * 10 * 10 = 10000 characters
    // from a few hundred bytes.
    const std::string nested =
        "<!DOCTYPE i [<!ENTITY a \"" + std::string(100, 'a') +
        "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    // The byte limit counts the file as stored: 2100 spaces in UTF-16 take 4200 bytes, past 4096,
    // though the same text would fit in UTF-8. The unclosed comment stays under both limits and
    // simply yields nothing.
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
        std::size_t kept;
    } cases[] = {
        {"at the bound of comments", comments(50), false, 50},
        {"one comment past the bound", comments(51), true, 0},
        {"one byte past the bound", Body + std::string(limits.Bytes + 1 - Body.size(), ' '), true, 0},
        {"UTF-16 past the bound", "\xFF\xFE" + Utf16(Body + std::string(2100, ' '), false), true, 0},
        {"one line that never closes its comment", "<i><d p=\"1,1,25,0\">" + std::string(4000, 'x'), false, 0},
        {"entities that would expand", nested + "<i><d p=\"1,1,25,0\">&c;</d></i>", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        std::uint32_t count = 0;
        if (c.refused) {
            EXPECT_THROW(LocalDanmakuFile::Load(path, count, limits), LocalDanmakuFile::TooLargeError);
            continue;
        }
        const auto list = LocalDanmakuFile::Load(path, count, limits);
        ASSERT_EQ(list.size(), c.kept);
        // Even a single expansion of a would give 100 characters, well past this bound.
        for (const auto& item : list) EXPECT_LT(item.Text.size(), 16u) << "an entity is never expanded";
    }
}

}  // namespace
}  // namespace rz::danmaku
