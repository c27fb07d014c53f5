#include "core/json/Guid.h"

#include <random>

namespace rz::json {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

Guid Guid::NewGuid() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    Guid g;
    for (int i = 0; i < 16; i += 8) {
        std::uint64_t r = engine();
        for (int j = 0; j < 8; ++j) g.Bytes[i + j] = static_cast<std::uint8_t>(r >> (j * 8));
    }
    g.Bytes[6] = static_cast<std::uint8_t>((g.Bytes[6] & 0x0F) | 0x40);
    g.Bytes[8] = static_cast<std::uint8_t>((g.Bytes[8] & 0x3F) | 0x80);
    return g;
}

std::string Guid::ToHex() const {
    std::string out;
    out.reserve(32);
    for (auto b : Bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string Guid::ToString() const {
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[Bytes[i] >> 4];
        out += kHex[Bytes[i] & 15];
    }
    return out;
}

std::optional<Guid> Guid::Parse(std::string_view text, bool allowPlain) {
    bool hyphenated = text.size() == 36;
    if (!hyphenated && !(allowPlain && text.size() == 32)) return std::nullopt;
    Guid g;
    std::size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10)) {
            if (text[pos] != '-') return std::nullopt;
            ++pos;
        }
        int hi = HexValue(text[pos]), lo = HexValue(text[pos + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        g.Bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    return g;
}

}  // namespace rz::json
