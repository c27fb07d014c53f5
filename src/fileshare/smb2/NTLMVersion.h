#pragma once

#include <string>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

struct NTLMVersion {
    std::uint8_t Major = 5, Minor = 2;
    std::uint16_t Build = 3790;
    std::uint8_t Revision = 15;
    static NTLMVersion Read(ByteSpan buffer, std::size_t offset);
    void WriteBytes(std::span<std::uint8_t> buffer, std::size_t offset) const;
    std::string ToString() const;
};

}  // namespace rz::smb2
