#include "fileshare/smb2/SMB2Cryptography.h"

#include <algorithm>
#include <cstring>

#include "fileshare/smb2/AesCcm.h"
#include "fileshare/smb2/AesCmac.h"
#include "fileshare/smb2/SP800_1008.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {
namespace {

bool UsesHmacSha256(SMB2Dialect d) { return d == SMB2Dialect::SMB202 || d == SMB2Dialect::SMB210; }

Bytes Derive(ByteSpan sessionKey, std::string_view label, std::string_view context) {
    return SP800_1008::DeriveKey(sessionKey, SMB2Cryptography::GetNullTerminatedAnsiString(label),
                                 SMB2Cryptography::GetNullTerminatedAnsiString(context), 128);
}

}  // namespace

Bytes SMB2Cryptography::GetNullTerminatedAnsiString(std::string_view text) {
    Bytes b = TextEncoding::ToLatin1(text);
    b.push_back(0);
    return b;
}

Bytes SMB2Cryptography::GenerateSigningKey(ByteSpan sessionKey, SMB2Dialect dialect) {
    if (UsesHmacSha256(dialect)) return Bytes(sessionKey.begin(), sessionKey.end());
    return Derive(sessionKey, "SMB2AESCMAC", "SmbSign");
}

Bytes SMB2Cryptography::GenerateClientEncryptionKey(ByteSpan sessionKey, SMB2Dialect dialect) {
    if (UsesHmacSha256(dialect)) return {};
    return Derive(sessionKey, "SMB2AESCCM", "ServerIn ");
}

Bytes SMB2Cryptography::GenerateClientDecryptionKey(ByteSpan sessionKey, SMB2Dialect dialect) {
    if (UsesHmacSha256(dialect)) return {};
    return Derive(sessionKey, "SMB2AESCCM", "ServerOut");
}

Bytes SMB2Cryptography::CalculateSignature(ByteSpan key, SMB2Dialect dialect, ByteSpan buffer, std::size_t offset,
                                           std::size_t length) {
    ByteSpan range = buffer.subspan(offset, length);
    if (UsesHmacSha256(dialect)) return CryptoPrimitives::HmacSha256(key, range);
    return AesCmac::CalculateAesCmac(key, range);
}

void SMB2Cryptography::SignMessage(std::span<std::uint8_t> message, ByteSpan key, SMB2Dialect dialect) {
    std::uint32_t flags = LittleEndianConverter::ToUInt32(message, 16) | SMB2PacketHeaderFlags::Signed;
    LittleEndianWriter::WriteUInt32(message, 16, flags);
    std::fill(message.begin() + 48, message.begin() + 64, 0);
    Bytes signature = CalculateSignature(key, dialect, message, 0, message.size());
    std::copy_n(signature.begin(), 16, message.begin() + 48);
}

bool SMB2Cryptography::VerifySignature(ByteSpan message, ByteSpan key, SMB2Dialect dialect) {
    if (message.size() < SMB2Header::Length) return false;
    Bytes copy(message.begin(), message.end());
    std::fill(copy.begin() + 48, copy.begin() + 64, 0);
    Bytes signature = CalculateSignature(key, dialect, copy, 0, copy.size());
    return ByteUtils::ConstantTimeEquals(ByteSpan(signature.data(), 16), message.subspan(48, 16));
}

Bytes SMB2Cryptography::GenerateAesCcmNonce() { return CryptoPrimitives::RandomBytes(11); }

SMB2TransformHeader SMB2Cryptography::CreateTransformHeader(ByteSpan nonce, std::uint32_t originalMessageSize,
                                                            std::uint64_t sessionId) {
    SMB2TransformHeader h;
    std::copy_n(nonce.begin(), std::min<std::size_t>(nonce.size(), 16), h.Nonce.begin());
    h.OriginalMessageSize = originalMessageSize;
    h.Flags = 1;
    h.SessionId = sessionId;
    return h;
}

Bytes SMB2Cryptography::TransformMessage(ByteSpan key, ByteSpan message, std::uint64_t sessionId) {
    return TransformMessage(key, GenerateAesCcmNonce(), message, sessionId);
}

Bytes SMB2Cryptography::TransformMessage(ByteSpan key, ByteSpan nonce, ByteSpan message, std::uint64_t sessionId) {
    SMB2TransformHeader header = CreateTransformHeader(nonce, static_cast<std::uint32_t>(message.size()), sessionId);
    Bytes tag;
    Bytes cipher = AesCcm::Encrypt(key, nonce, message, header.GetAssociatedData(), 16, tag);
    std::copy_n(tag.begin(), 16, header.Signature.begin());
    Bytes out = header.GetBytes();
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

Bytes SMB2Cryptography::DecryptMessage(ByteSpan key, const SMB2TransformHeader& header, ByteSpan encrypted) {
    ByteSpan nonce(header.Nonce.data(), 11);
    return AesCcm::DecryptAndAuthenticate(key, nonce, encrypted, header.GetAssociatedData(), header.Signature);
}

}  // namespace rz::smb2
