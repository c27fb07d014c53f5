#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// The subset of NDR (little-endian, 32-bit referent ids) the server-service calls need. A structure's
// pointed-to data is deferred until its outermost structure ends, which gives NDR's order: fixed parts
// first, then the referents in the order their pointers were written.
class NDRWriter {
public:
    void WriteUInt16(std::uint16_t value);
    void WriteUInt32(std::uint32_t value);
    // A conformant varying string with a terminating zero (counts include it).
    void WriteUnicodeString(const std::string& text);
    // A unique pointer followed at once by its string (a null pointer when empty optional).
    void WriteTopLevelUnicodeStringPointer(const std::optional<std::string>& text);
    // A referent id now and the referent when the outermost structure ends; null when no writer.
    void WriteEmbeddedPointer(std::function<void(NDRWriter&)> referent);
    void BeginStructure();
    void EndStructure();
    Bytes GetBytes() const { return _bytes; }

private:
    void Align(std::size_t n);
    Bytes _bytes;
    int _depth = 0;
    std::uint32_t _nextReferentId = 0x00020000;
    std::vector<std::function<void(NDRWriter&)>> _deferred;
};

}  // namespace rz::smb2
