#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// Reads what NDRWriter writes; see there for the order of deferred referents.
class NDRParser {
public:
    explicit NDRParser(ByteSpan buffer) : _buffer(buffer) {}
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::string ReadUnicodeString();  // trailing zero characters removed
    // Reads a referent id; a non-null one schedules the reader for when the outermost structure ends.
    void ReadEmbeddedPointer(std::function<void(NDRParser&)> referent);
    void BeginStructure();
    void EndStructure();

private:
    void Align(std::size_t n);
    ByteSpan _buffer;
    std::size_t _offset = 0;
    int _depth = 0;
    std::vector<std::function<void(NDRParser&)>> _deferred;
};

}  // namespace rz::smb2
