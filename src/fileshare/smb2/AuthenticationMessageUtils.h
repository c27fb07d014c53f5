#pragma once

#include <array>
#include <string>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

struct AuthenticationMessageUtils {
    // "NTLMSSP" and a zero byte.
    static constexpr std::array<std::uint8_t, 8> Signature{'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
    static Bytes ReadBufferPointer(ByteSpan buffer, std::size_t descriptorOffset);
    static std::string ReadUnicodeStringBufferPointer(ByteSpan buffer, std::size_t descriptorOffset);
    static void WriteBufferPointer(std::span<std::uint8_t> buffer, std::size_t descriptorOffset, std::uint16_t length,
                                   std::uint32_t payloadOffset);
    static bool IsSignatureValid(ByteSpan buffer);
};

}  // namespace rz::smb2
