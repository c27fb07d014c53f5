#include "fileshare/smb2/AuthenticateMessage.h"

#include "fileshare/smb2/AuthenticationMessageUtils.h"
#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {
namespace {

Bytes EncodeString(const std::string& text, std::uint32_t flags) {
    return (flags & NegotiateFlags::Unicode) ? TextEncoding::ToUtf16LE(text) : TextEncoding::ToLatin1(text);
}

std::string DecodeString(ByteSpan bytes, std::uint32_t flags) {
    return (flags & NegotiateFlags::Unicode) ? TextEncoding::FromUtf16LE(bytes) : TextEncoding::FromLatin1(bytes);
}

}  // namespace

AuthenticateMessage::AuthenticateMessage(ByteSpan b) {
    NegotiateFlags = LittleEndianConverter::ToUInt32(b, 60);
    LmChallengeResponse = AuthenticationMessageUtils::ReadBufferPointer(b, 12);
    NtChallengeResponse = AuthenticationMessageUtils::ReadBufferPointer(b, 20);
    DomainName = DecodeString(AuthenticationMessageUtils::ReadBufferPointer(b, 28), NegotiateFlags);
    UserName = DecodeString(AuthenticationMessageUtils::ReadBufferPointer(b, 36), NegotiateFlags);
    Workstation = DecodeString(AuthenticationMessageUtils::ReadBufferPointer(b, 44), NegotiateFlags);
    EncryptedRandomSessionKey = AuthenticationMessageUtils::ReadBufferPointer(b, 52);
    if (NegotiateFlags & NegotiateFlags::Version) Version = NTLMVersion::Read(b, 64);
}

Bytes AuthenticateMessage::GetBytes() const {
    Bytes domain = EncodeString(DomainName, NegotiateFlags);
    Bytes user = EncodeString(UserName, NegotiateFlags);
    Bytes workstation = EncodeString(Workstation, NegotiateFlags);
    Bytes key = (NegotiateFlags & NegotiateFlags::KeyExchange) ? EncryptedRandomSessionKey : Bytes{};
    std::size_t fixed = 64 + ((NegotiateFlags & NegotiateFlags::Version) ? 8 : 0) + (MIC ? 16 : 0);
    Bytes b(fixed + domain.size() + user.size() + workstation.size() + LmChallengeResponse.size() +
            NtChallengeResponse.size() + key.size());
    ByteWriter::WriteBytes(b, 0, AuthenticationMessageUtils::Signature);
    LittleEndianWriter::WriteUInt32(b, 8, 3);
    LittleEndianWriter::WriteUInt32(b, 60, NegotiateFlags);
    if (NegotiateFlags & NegotiateFlags::Version) Version.WriteBytes(b, 64);
    if (MIC) ByteWriter::WriteBytes(b, 72, *MIC);
    auto offset = static_cast<std::uint32_t>(fixed);
    auto put = [&](std::size_t descriptor, const Bytes& payload) {
        AuthenticationMessageUtils::WriteBufferPointer(b, descriptor, static_cast<std::uint16_t>(payload.size()), offset);
        ByteWriter::WriteBytes(b, offset, payload);
        offset += static_cast<std::uint32_t>(payload.size());
    };
    put(28, domain);
    put(36, user);
    put(44, workstation);
    put(12, LmChallengeResponse);
    put(20, NtChallengeResponse);
    put(52, key);
    return b;
}

void AuthenticateMessage::CalculateMIC(ByteSpan sessionKey, ByteSpan negotiateMessage, ByteSpan challengeMessage) {
    MIC = Bytes(16, 0);
    Bytes self = GetBytes();
    Bytes all = ByteUtils::Concatenate(ByteUtils::Concatenate(negotiateMessage, challengeMessage), self);
    MIC = CryptoPrimitives::HmacMd5(sessionKey, all);
}

}  // namespace rz::smb2
