#include "fileshare/smb2/SMB2Header.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rz::smb2 {

SMB2Header SMB2Header::Read(ByteSpan b, std::size_t o) {
    SMB2Header h;
    if (b.size() < o + Length) throw std::out_of_range("SMB2 header runs past the end of the message");
    std::memcpy(h.ProtocolId.data(), b.data() + o, 4);
    h.StructureSize = LittleEndianConverter::ToUInt16(b, o + 4);
    h.CreditCharge = LittleEndianConverter::ToUInt16(b, o + 6);
    h.Status = static_cast<NTStatus>(LittleEndianConverter::ToUInt32(b, o + 8));
    h.Command = static_cast<SMB2CommandName>(LittleEndianConverter::ToUInt16(b, o + 12));
    h.Credits = LittleEndianConverter::ToUInt16(b, o + 14);
    h.Flags = LittleEndianConverter::ToUInt32(b, o + 16);
    h.NextCommand = LittleEndianConverter::ToUInt32(b, o + 20);
    h.MessageId = LittleEndianConverter::ToUInt64(b, o + 24);
    if (h.IsAsync()) {
        h.AsyncId = LittleEndianConverter::ToUInt64(b, o + 32);
    } else {
        h.Reserved = LittleEndianConverter::ToUInt32(b, o + 32);
        h.TreeId = LittleEndianConverter::ToUInt32(b, o + 36);
    }
    h.SessionId = LittleEndianConverter::ToUInt64(b, o + 40);
    if (h.IsSigned()) std::memcpy(h.Signature.data(), b.data() + o + 48, 16);
    return h;
}

void SMB2Header::WriteBytes(std::span<std::uint8_t> b, std::size_t o) const {
    ByteWriter::WriteBytes(b, o, ProtocolId);
    LittleEndianWriter::WriteUInt16(b, o + 4, StructureSize);
    LittleEndianWriter::WriteUInt16(b, o + 6, CreditCharge);
    LittleEndianWriter::WriteUInt32(b, o + 8, static_cast<std::uint32_t>(Status));
    LittleEndianWriter::WriteUInt16(b, o + 12, static_cast<std::uint16_t>(Command));
    LittleEndianWriter::WriteUInt16(b, o + 14, Credits);
    LittleEndianWriter::WriteUInt32(b, o + 16, Flags);
    LittleEndianWriter::WriteUInt32(b, o + 20, NextCommand);
    LittleEndianWriter::WriteUInt64(b, o + 24, MessageId);
    if (IsAsync()) {
        LittleEndianWriter::WriteUInt64(b, o + 32, AsyncId);
    } else {
        LittleEndianWriter::WriteUInt32(b, o + 32, Reserved);
        LittleEndianWriter::WriteUInt32(b, o + 36, TreeId);
    }
    LittleEndianWriter::WriteUInt64(b, o + 40, SessionId);
    if (IsSigned()) {
        ByteWriter::WriteBytes(b, o + 48, Signature);
    } else {
        std::array<std::uint8_t, 16> zero{};
        ByteWriter::WriteBytes(b, o + 48, zero);
    }
}

bool SMB2Header::IsValidSMB2Header(ByteSpan b) {
    return b.size() >= Length && std::equal(ProtocolSignature.begin(), ProtocolSignature.end(), b.begin());
}

SMB2TransformHeader SMB2TransformHeader::Read(ByteSpan b, std::size_t o) {
    if (b.size() < o + Length) throw std::out_of_range("SMB2 transform header runs past the end of the message");
    SMB2TransformHeader h;
    std::memcpy(h.Signature.data(), b.data() + o + 4, 16);
    std::memcpy(h.Nonce.data(), b.data() + o + 20, 16);
    h.OriginalMessageSize = LittleEndianConverter::ToUInt32(b, o + 36);
    h.Reserved = LittleEndianConverter::ToUInt16(b, o + 40);
    h.Flags = LittleEndianConverter::ToUInt16(b, o + 42);
    h.SessionId = LittleEndianConverter::ToUInt64(b, o + 44);
    return h;
}

void SMB2TransformHeader::WriteBytes(std::span<std::uint8_t> b, std::size_t o) const {
    ByteWriter::WriteBytes(b, o, ProtocolSignature);
    ByteWriter::WriteBytes(b, o + 4, Signature);
    ByteWriter::WriteBytes(b, o + 20, Nonce);
    LittleEndianWriter::WriteUInt32(b, o + 36, OriginalMessageSize);
    LittleEndianWriter::WriteUInt16(b, o + 40, Reserved);
    LittleEndianWriter::WriteUInt16(b, o + 42, Flags);
    LittleEndianWriter::WriteUInt64(b, o + 44, SessionId);
}

Bytes SMB2TransformHeader::GetBytes() const {
    Bytes b(Length);
    WriteBytes(b, 0);
    return b;
}

Bytes SMB2TransformHeader::GetAssociatedData() const {
    Bytes b = GetBytes();
    return Bytes(b.begin() + AssociatedDataOffset, b.end());
}

bool SMB2TransformHeader::IsTransformHeader(ByteSpan b, std::size_t o) {
    return b.size() >= o + 4 && std::equal(ProtocolSignature.begin(), ProtocolSignature.end(), b.begin() + static_cast<std::ptrdiff_t>(o));
}

}  // namespace rz::smb2
