#include "fileshare/smb2/AuthenticationMessageUtils.h"

#include <cstring>

#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

Bytes AuthenticationMessageUtils::ReadBufferPointer(ByteSpan b, std::size_t descriptorOffset) {
    std::uint16_t length = LittleEndianConverter::ToUInt16(b, descriptorOffset);
    std::uint32_t offset = LittleEndianConverter::ToUInt32(b, descriptorOffset + 4);
    if (length == 0) return {};
    return ByteUtils::Slice(b, offset, length);
}

std::string AuthenticationMessageUtils::ReadUnicodeStringBufferPointer(ByteSpan b, std::size_t descriptorOffset) {
    return TextEncoding::FromUtf16LE(ReadBufferPointer(b, descriptorOffset));
}

void AuthenticationMessageUtils::WriteBufferPointer(std::span<std::uint8_t> b, std::size_t descriptorOffset,
                                                    std::uint16_t length, std::uint32_t payloadOffset) {
    LittleEndianWriter::WriteUInt16(b, descriptorOffset, length);
    LittleEndianWriter::WriteUInt16(b, descriptorOffset + 2, length);
    LittleEndianWriter::WriteUInt32(b, descriptorOffset + 4, payloadOffset);
}

bool AuthenticationMessageUtils::IsSignatureValid(ByteSpan b) {
    return b.size() >= 8 && std::memcmp(b.data(), Signature.data(), 8) == 0;
}

}  // namespace rz::smb2
