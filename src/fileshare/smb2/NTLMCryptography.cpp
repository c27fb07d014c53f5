#include "fileshare/smb2/NTLMCryptography.h"

#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/MD4.h"
#include "fileshare/smb2/RC4.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {
namespace {

Bytes MagicKey(ByteSpan key, const char* magic) {
    Bytes input(key.begin(), key.end());
    Bytes text = TextEncoding::ToLatin1(magic);
    input.insert(input.end(), text.begin(), text.end());
    input.push_back(0);
    return CryptoPrimitives::Md5(input);
}

}  // namespace

Bytes NTLMCryptography::NTOWFv1(const std::string& password) {
    return MD4::GetByteHashFromBytes(TextEncoding::ToUtf16LE(password));
}

Bytes NTLMCryptography::NTOWFv2(const std::string& password, const std::string& user, const std::string& domain) {
    Bytes text = TextEncoding::ToUtf16LE(TextEncoding::ToUpperInvariant(user) + domain);
    return CryptoPrimitives::HmacMd5(NTOWFv1(password), text);
}

Bytes NTLMCryptography::ComputeLMv2Response(ByteSpan serverChallenge, ByteSpan clientChallenge,
                                            const std::string& password, const std::string& user,
                                            const std::string& domain) {
    return ComputeLMv2Response(serverChallenge, clientChallenge, NTOWFv2(password, user, domain));
}

Bytes NTLMCryptography::ComputeLMv2Response(ByteSpan serverChallenge, ByteSpan clientChallenge, ByteSpan responseKey) {
    Bytes hash = CryptoPrimitives::HmacMd5(responseKey, ByteUtils::Concatenate(serverChallenge, clientChallenge));
    return ByteUtils::Concatenate(hash, clientChallenge);
}

Bytes NTLMCryptography::ComputeNTLMv2Proof(ByteSpan serverChallenge, ByteSpan clientChallengeStructurePadded,
                                           const std::string& password, const std::string& user,
                                           const std::string& domain) {
    return ComputeNTLMv2Proof(serverChallenge, clientChallengeStructurePadded, NTOWFv2(password, user, domain));
}

Bytes NTLMCryptography::ComputeNTLMv2Proof(ByteSpan serverChallenge, ByteSpan clientChallengeStructurePadded,
                                           ByteSpan responseKey) {
    return CryptoPrimitives::HmacMd5(responseKey, ByteUtils::Concatenate(serverChallenge, clientChallengeStructurePadded));
}

Bytes NTLMCryptography::ComputeSignKey(ByteSpan key, bool isClient) {
    return MagicKey(key, isClient ? "session key to client-to-server signing key magic constant"
                                  : "session key to server-to-client signing key magic constant");
}

Bytes NTLMCryptography::ComputeSealKey(ByteSpan key, bool isClient) {
    return MagicKey(key, isClient ? "session key to client-to-server sealing key magic constant"
                                  : "session key to server-to-client sealing key magic constant");
}

Bytes NTLMCryptography::ComputeMechListMIC(ByteSpan exportedSessionKey, ByteSpan message, std::uint32_t seqNum,
                                           bool isClient) {
    Bytes signKey = ComputeSignKey(exportedSessionKey, isClient);
    Bytes sealKey = ComputeSealKey(exportedSessionKey, isClient);
    auto seq = LittleEndianConverter::GetBytes(seqNum);
    Bytes hmac = CryptoPrimitives::HmacMd5(signKey, ByteUtils::Concatenate(seq, message));
    Bytes checksum = RC4::EncryptOutput(sealKey, ByteSpan(hmac.data(), 8));
    ByteBuilder out;
    out.U32(1).Append(checksum).U32(seqNum);
    return out.Take();
}

}  // namespace rz::smb2
