#include "fileshare/smb2/ChallengeMessage.h"

#include "fileshare/smb2/AuthenticationMessageUtils.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {

ChallengeMessage::ChallengeMessage(ByteSpan b) {
    Signature = TextEncoding::FromLatin1(ByteUtils::Slice(b, 0, 8));
    MessageType = LittleEndianConverter::ToUInt32(b, 8);
    TargetName = AuthenticationMessageUtils::ReadUnicodeStringBufferPointer(b, 12);
    NegotiateFlags = LittleEndianConverter::ToUInt32(b, 20);
    ServerChallenge = ByteUtils::Slice(b, 24, 8);
    Bytes info = AuthenticationMessageUtils::ReadBufferPointer(b, 40);
    if (!info.empty()) TargetInfo = AVPairUtils::ReadAVPairSequence(info, 0);
    if (NegotiateFlags & NegotiateFlags::Version) Version = NTLMVersion::Read(b, 48);
}

Bytes ChallengeMessage::GetBytes() const {
    Bytes name = TextEncoding::ToUtf16LE(TargetName);
    Bytes info = AVPairUtils::GetAVPairSequenceBytes(TargetInfo);
    Bytes b(56 + name.size() + info.size());
    ByteWriter::WriteBytes(b, 0, AuthenticationMessageUtils::Signature);
    LittleEndianWriter::WriteUInt32(b, 8, 2);
    AuthenticationMessageUtils::WriteBufferPointer(b, 12, static_cast<std::uint16_t>(name.size()), 56);
    LittleEndianWriter::WriteUInt32(b, 20, NegotiateFlags);
    ByteWriter::WriteBytes(b, 24, ServerChallenge);
    AuthenticationMessageUtils::WriteBufferPointer(b, 40, static_cast<std::uint16_t>(info.size()),
                                                   static_cast<std::uint32_t>(56 + name.size()));
    if (Version) Version->WriteBytes(b, 48);
    ByteWriter::WriteBytes(b, 56, name);
    ByteWriter::WriteBytes(b, 56 + name.size(), info);
    return b;
}

}  // namespace rz::smb2
