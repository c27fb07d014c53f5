#include "fileshare/smb2/NTLMVersion.h"


namespace rz::smb2 {

NTLMVersion NTLMVersion::Read(ByteSpan b, std::size_t o) {
    NTLMVersion v;
    v.Major = ByteUtils::Slice(b, o, 8)[0];
    v.Minor = b[o + 1];
    v.Build = LittleEndianConverter::ToUInt16(b, o + 2);
    v.Revision = b[o + 7];
    return v;
}

void NTLMVersion::WriteBytes(std::span<std::uint8_t> b, std::size_t o) const {
    LittleEndianWriter::WriteUInt8(b, o, Major);
    LittleEndianWriter::WriteUInt8(b, o + 1, Minor);
    LittleEndianWriter::WriteUInt16(b, o + 2, Build);
    for (int i = 4; i < 7; ++i) LittleEndianWriter::WriteUInt8(b, o + i, 0);
    LittleEndianWriter::WriteUInt8(b, o + 7, Revision);
}

std::string NTLMVersion::ToString() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

}  // namespace rz::smb2
