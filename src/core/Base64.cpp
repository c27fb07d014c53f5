/*
 * Converts between bytes and Base64 text in the standard and URL-safe alphabets. One encoder and
 * one decoder serve both, taking the differing characters as parameters; the public functions
 * choose the alphabet and the padding. Decode expects whole groups of four, so Base64UrlDecode
 * restores dropped padding before calling it.
 */
#include "core/Base64.h"

namespace rz::core {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Encode(std::string_view bytes, const char* table, bool pad) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended, which would
    // spoil the neighbouring bits of v.
    auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        // One or two leftover bytes give two or three characters, the missing low bits being zero.
        // The single byte "M" (77) gives indexes 19 and 16, so "TQ", or "TQ==" with padding.
        unsigned v = byte(i) << 16;
        if (rest == 2) v |= byte(i + 1) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        if (rest == 2) out += table[(v >> 6) & 63];
        if (pad) out.append(rest == 2 ? 1 : 2, '=');
    }
    return out;
}

int ValueOf(char c, char c62, char c63) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == c62) return 62;
    if (c == c63) return 63;
    return -1;
}

// Decodes padded text (a multiple of four characters, '=' only at the end).
std::optional<std::string> Decode(std::string_view text, char c62, char c63) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding is recognised only in the last group; an '=' anywhere else reaches ValueOf,
        // yields -1 and makes the decoding fail. Empty text skips the loop and gives an empty
        // string, not nullopt.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        unsigned v = 0;
        for (int j = 0; j < 4; ++j) {
            int d = j >= 4 - pad ? 0 : ValueOf(text[i + j], c62, c63);
            if (d < 0) return std::nullopt;
            v = (v << 6) | static_cast<unsigned>(d);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) { return Encode(bytes, kStandard, true); }

std::optional<std::string> Base64Decode(std::string_view text) { return Decode(text, '+', '/'); }

std::string Base64UrlEncode(std::string_view bytes) { return Encode(bytes, kUrl, false); }

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // A remainder of one character holds just 6 bits, too few for a byte, so no padding can
    // complete it.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string padded(text);
    if (padded.size() % 4 != 0) padded.append(4 - padded.size() % 4, '=');
    return Decode(padded, '-', '_');
}

}  // namespace rz::core
