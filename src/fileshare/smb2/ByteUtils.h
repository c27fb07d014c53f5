#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz::smb2 {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// A GUID held in its wire layout: the first three groups little-endian, the last eight bytes in order.
struct Guid {
    std::array<std::uint8_t, 16> Data{};

    static Guid NewGuid();
    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; throws std::invalid_argument on other text.
    static Guid Parse(std::string_view text);
    std::string ToString() const;
    friend bool operator==(const Guid&, const Guid&) = default;
};

// Little-endian reads and writes. Reads and writes past the end throw std::out_of_range.
struct LittleEndianConverter {
    static std::uint16_t ToUInt16(ByteSpan buffer, std::size_t offset);
    static std::uint32_t ToUInt32(ByteSpan buffer, std::size_t offset);
    static std::uint64_t ToUInt64(ByteSpan buffer, std::size_t offset);
    static Guid ToGuid(ByteSpan buffer, std::size_t offset);
    static std::array<std::uint8_t, 2> GetBytes(std::uint16_t value);
    static std::array<std::uint8_t, 4> GetBytes(std::uint32_t value);
    static std::array<std::uint8_t, 8> GetBytes(std::uint64_t value);
};

// Big-endian reads and writes (session-packet lengths, key-derivation counters).
struct BigEndianConverter {
    static std::uint16_t ToUInt16(ByteSpan buffer, std::size_t offset);
    static std::uint32_t ToUInt32(ByteSpan buffer, std::size_t offset);
    static std::array<std::uint8_t, 2> GetBytes(std::uint16_t value);
    static std::array<std::uint8_t, 4> GetBytes(std::uint32_t value);
};

// In-place writers into a buffer that is already large enough (std::out_of_range otherwise).
struct LittleEndianWriter {
    static void WriteUInt8(std::span<std::uint8_t> buffer, std::size_t offset, std::uint8_t value);
    static void WriteUInt16(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t value);
    static void WriteUInt32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value);
    static void WriteUInt64(std::span<std::uint8_t> buffer, std::size_t offset, std::uint64_t value);
    static void WriteGuid(std::span<std::uint8_t> buffer, std::size_t offset, const Guid& value);
};

struct ByteWriter {
    // Copies bytes at offset and advances it.
    static void WriteBytesAdvance(std::span<std::uint8_t> buffer, std::size_t& offset, ByteSpan bytes);
    static void WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset, ByteSpan bytes);
};

struct ByteUtils {
    static Bytes Concatenate(ByteSpan a, ByteSpan b);
    static bool AreByteArraysEqual(ByteSpan a, ByteSpan b);
    // Constant-time comparison for authentication values.
    static bool ConstantTimeEquals(ByteSpan a, ByteSpan b);
    static Bytes XOR(ByteSpan a, std::size_t offsetA, ByteSpan b, std::size_t offsetB, std::size_t length);
    // A copy of buffer[offset, offset + length); std::out_of_range when the range runs past the end.
    static Bytes Slice(ByteSpan buffer, std::size_t offset, std::size_t length);
    static std::string ToHex(ByteSpan bytes);
    static Bytes FromHex(std::string_view hex);
};

// Appends little-endian values to a growing buffer.
class ByteBuilder {
public:
    ByteBuilder& U8(std::uint8_t v);
    ByteBuilder& U16(std::uint16_t v);
    ByteBuilder& U32(std::uint32_t v);
    ByteBuilder& U64(std::uint64_t v);
    ByteBuilder& Append(ByteSpan bytes);
    ByteBuilder& Zeros(std::size_t count);
    std::size_t Size() const { return _bytes.size(); }
    Bytes& Data() { return _bytes; }
    Bytes Take() { return std::move(_bytes); }

private:
    Bytes _bytes;
};

}  // namespace rz::smb2
