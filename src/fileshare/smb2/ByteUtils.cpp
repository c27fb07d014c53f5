#include "fileshare/smb2/ByteUtils.h"

#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

#include "core/Text.h"

namespace rz::smb2 {
namespace {

void CheckRange(std::size_t size, std::size_t offset, std::size_t length) {
    if (offset > size || length > size - offset)
        throw std::out_of_range("Read or write of " + std::to_string(length) + " bytes at offset " +
                                std::to_string(offset) + " runs past the end of a " + std::to_string(size) +
                                "-byte buffer");
}

}  // namespace

Guid Guid::NewGuid() {
    Guid g;
    if (RAND_bytes(g.Data.data(), 16) != 1) throw std::runtime_error("The random source failed");
    g.Data[7] = static_cast<std::uint8_t>((g.Data[7] & 0x0F) | 0x40);  // version 4 (little-endian group)
    g.Data[8] = static_cast<std::uint8_t>((g.Data[8] & 0x3F) | 0x80);
    return g;
}

Guid Guid::Parse(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw std::invalid_argument("Invalid GUID text: " + std::string(text));
    std::string hex;
    for (char c : text)
        if (c != '-') hex += c;
    Bytes b = ByteUtils::FromHex(hex);
    Guid g;
    // Text order is big-endian for the first three groups.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) g.Data[i] = b[order[i]];
    return g;
}

std::string Guid::ToString() const {
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += digits[Data[order[i]] >> 4];
        s += digits[Data[order[i]] & 15];
    }
    return s;
}

std::uint16_t LittleEndianConverter::ToUInt16(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 2);
    return static_cast<std::uint16_t>(b[o] | (b[o + 1] << 8));
}
std::uint32_t LittleEndianConverter::ToUInt32(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 4);
    return static_cast<std::uint32_t>(b[o]) | (static_cast<std::uint32_t>(b[o + 1]) << 8) |
           (static_cast<std::uint32_t>(b[o + 2]) << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
}
std::uint64_t LittleEndianConverter::ToUInt64(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 8);
    return static_cast<std::uint64_t>(ToUInt32(b, o)) | (static_cast<std::uint64_t>(ToUInt32(b, o + 4)) << 32);
}
Guid LittleEndianConverter::ToGuid(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 16);
    Guid g;
    std::memcpy(g.Data.data(), b.data() + o, 16);
    return g;
}
std::array<std::uint8_t, 2> LittleEndianConverter::GetBytes(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
std::array<std::uint8_t, 4> LittleEndianConverter::GetBytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}
std::array<std::uint8_t, 8> LittleEndianConverter::GetBytes(std::uint64_t v) {
    std::array<std::uint8_t, 8> r{};
    for (int i = 0; i < 8; ++i) r[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return r;
}

std::uint16_t BigEndianConverter::ToUInt16(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 2);
    return static_cast<std::uint16_t>((b[o] << 8) | b[o + 1]);
}
std::uint32_t BigEndianConverter::ToUInt32(ByteSpan b, std::size_t o) {
    CheckRange(b.size(), o, 4);
    return (static_cast<std::uint32_t>(b[o]) << 24) | (static_cast<std::uint32_t>(b[o + 1]) << 16) |
           (static_cast<std::uint32_t>(b[o + 2]) << 8) | static_cast<std::uint32_t>(b[o + 3]);
}
std::array<std::uint8_t, 2> BigEndianConverter::GetBytes(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}
std::array<std::uint8_t, 4> BigEndianConverter::GetBytes(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

void LittleEndianWriter::WriteUInt8(std::span<std::uint8_t> b, std::size_t o, std::uint8_t v) {
    CheckRange(b.size(), o, 1);
    b[o] = v;
}
void LittleEndianWriter::WriteUInt16(std::span<std::uint8_t> b, std::size_t o, std::uint16_t v) {
    CheckRange(b.size(), o, 2);
    b[o] = static_cast<std::uint8_t>(v);
    b[o + 1] = static_cast<std::uint8_t>(v >> 8);
}
void LittleEndianWriter::WriteUInt32(std::span<std::uint8_t> b, std::size_t o, std::uint32_t v) {
    CheckRange(b.size(), o, 4);
    for (int i = 0; i < 4; ++i) b[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void LittleEndianWriter::WriteUInt64(std::span<std::uint8_t> b, std::size_t o, std::uint64_t v) {
    CheckRange(b.size(), o, 8);
    for (int i = 0; i < 8; ++i) b[o + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void LittleEndianWriter::WriteGuid(std::span<std::uint8_t> b, std::size_t o, const Guid& g) {
    CheckRange(b.size(), o, 16);
    std::memcpy(b.data() + o, g.Data.data(), 16);
}

void ByteWriter::WriteBytesAdvance(std::span<std::uint8_t> buffer, std::size_t& offset, ByteSpan bytes) {
    CheckRange(buffer.size(), offset, bytes.size());
    if (!bytes.empty()) std::memcpy(buffer.data() + offset, bytes.data(), bytes.size());
    offset += bytes.size();
}
void ByteWriter::WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset, ByteSpan bytes) {
    std::size_t o = offset;
    WriteBytesAdvance(buffer, o, bytes);
}

Bytes ByteUtils::Concatenate(ByteSpan a, ByteSpan b) {
    Bytes r(a.begin(), a.end());
    r.insert(r.end(), b.begin(), b.end());
    return r;
}
bool ByteUtils::AreByteArraysEqual(ByteSpan a, ByteSpan b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}
bool ByteUtils::ConstantTimeEquals(ByteSpan a, ByteSpan b) {
    if (a.size() != b.size()) return false;
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}
Bytes ByteUtils::XOR(ByteSpan a, std::size_t oa, ByteSpan b, std::size_t ob, std::size_t length) {
    CheckRange(a.size(), oa, length);
    CheckRange(b.size(), ob, length);
    Bytes r(length);
    for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<std::uint8_t>(a[oa + i] ^ b[ob + i]);
    return r;
}
Bytes ByteUtils::Slice(ByteSpan buffer, std::size_t offset, std::size_t length) {
    CheckRange(buffer.size(), offset, length);
    return Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                 buffer.begin() + static_cast<std::ptrdiff_t>(offset + length));
}
std::string ByteUtils::ToHex(ByteSpan bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}
Bytes ByteUtils::FromHex(std::string_view hex) {
    Bytes r;
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\n' || c == '\t') continue;
        int v = core::AsciiHexValue(c);
        if (v < 0) throw std::invalid_argument("Invalid hex digit");
        if (high < 0) {
            high = v;
        } else {
            r.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("Odd number of hex digits");
    return r;
}

ByteBuilder& ByteBuilder::U8(std::uint8_t v) { _bytes.push_back(v); return *this; }
ByteBuilder& ByteBuilder::U16(std::uint16_t v) {
    auto a = LittleEndianConverter::GetBytes(v);
    _bytes.insert(_bytes.end(), a.begin(), a.end());
    return *this;
}
ByteBuilder& ByteBuilder::U32(std::uint32_t v) {
    auto a = LittleEndianConverter::GetBytes(v);
    _bytes.insert(_bytes.end(), a.begin(), a.end());
    return *this;
}
ByteBuilder& ByteBuilder::U64(std::uint64_t v) {
    auto a = LittleEndianConverter::GetBytes(v);
    _bytes.insert(_bytes.end(), a.begin(), a.end());
    return *this;
}
ByteBuilder& ByteBuilder::Append(ByteSpan bytes) {
    _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}
ByteBuilder& ByteBuilder::Zeros(std::size_t count) {
    _bytes.insert(_bytes.end(), count, 0);
    return *this;
}

}  // namespace rz::smb2
