#include "fileshare/smb2/NegotiateMessage.h"

#include "fileshare/smb2/AuthenticationMessageUtils.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

Bytes NegotiateMessage::GetBytes() const {
    // Domain and workstation go in the OEM code page.
    Bytes domain = (NegotiateFlags & NegotiateFlags::DomainNameSupplied) ? TextEncoding::ToLatin1(DomainName) : Bytes{};
    Bytes workstation =
        (NegotiateFlags & NegotiateFlags::WorkstationNameSupplied) ? TextEncoding::ToLatin1(Workstation) : Bytes{};
    std::size_t fixed = (NegotiateFlags & NegotiateFlags::Version) ? 40 : 32;
    Bytes b(fixed + domain.size() + workstation.size());
    ByteWriter::WriteBytes(b, 0, AuthenticationMessageUtils::Signature);
    LittleEndianWriter::WriteUInt32(b, 8, 1);
    LittleEndianWriter::WriteUInt32(b, 12, NegotiateFlags);
    auto offset = static_cast<std::uint32_t>(fixed);
    AuthenticationMessageUtils::WriteBufferPointer(b, 16, static_cast<std::uint16_t>(domain.size()), offset);
    ByteWriter::WriteBytes(b, offset, domain);
    offset += static_cast<std::uint32_t>(domain.size());
    AuthenticationMessageUtils::WriteBufferPointer(b, 24, static_cast<std::uint16_t>(workstation.size()), offset);
    ByteWriter::WriteBytes(b, offset, workstation);
    if (NegotiateFlags & NegotiateFlags::Version) Version.WriteBytes(b, 32);
    return b;
}

}  // namespace rz::smb2
