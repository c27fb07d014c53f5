#include "fileshare/smb2/NTLMAuthenticationHelper.h"

#include <unistd.h>

#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/RC4.h"
#include "fileshare/smb2/FileTimeHelper.h"
#include "fileshare/smb2/NTLMCryptography.h"
#include "fileshare/smb2/TextEncoding.h"

namespace rz::smb2 {
namespace {

bool IsAnonymous(const std::optional<std::string>& user, const std::optional<std::string>& password) {
    return user && password && user->empty() && password->empty();
}

constexpr std::uint32_t MsvAvFlagMicPresent = 0x00000002;

}  // namespace

std::string NTLMAuthenticationHelper::LocalComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "LOCALHOST";
    std::string n = name;
    auto dot = n.find('.');
    if (dot != std::string::npos) n.resize(dot);
    return TextEncoding::ToUpperInvariant(n);
}

Bytes NTLMAuthenticationHelper::GetNegotiateMessage(const std::string& domainName,
                                                    const std::optional<std::string>& userName,
                                                    const std::optional<std::string>& password) {
    NegotiateMessage m;
    m.NegotiateFlags = 0xA200B213u | NegotiateFlags::ExtendedSessionSecurity;
    if (!IsAnonymous(userName, password)) m.NegotiateFlags |= NegotiateFlags::KeyExchange;
    m.DomainName = domainName;
    m.Workstation = LocalComputerName();
    return m.GetBytes();
}

std::optional<ChallengeMessage> NTLMAuthenticationHelper::GetChallengeMessage(ByteSpan bytes) {
    if (bytes.size() < 12 || !AuthenticationMessageUtils::IsSignatureValid(bytes) ||
        LittleEndianConverter::ToUInt32(bytes, 8) != 2)
        return std::nullopt;
    try {
        return ChallengeMessage(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Bytes> NTLMAuthenticationHelper::GetAuthenticateMessage(
    ByteSpan negotiateMessage, ByteSpan challengeBytes, const std::string& domainName,
    const std::optional<std::string>& userName, const std::optional<std::string>& password, const std::string& spn,
    Bytes& exportedSessionKey, const NTLMAuthenticateInputs& inputs) {
    auto challenge = GetChallengeMessage(challengeBytes);
    if (!challenge) return std::nullopt;
    const std::string user = userName.value_or("");
    const std::string pass = password.value_or("");
    const bool anonymous = IsAnonymous(userName, password);

    std::int64_t time = inputs.TimeStamp.value_or(FileTimeHelper::Now());
    Bytes clientChallenge = inputs.ClientChallenge.value_or(CryptoPrimitives::RandomBytes(8));

    AuthenticateMessage m;
    m.NegotiateFlags = 0xA2008210u;
    m.NegotiateFlags |= (challenge->NegotiateFlags & NegotiateFlags::Unicode) ? NegotiateFlags::Unicode : NegotiateFlags::OEM;
    if (challenge->NegotiateFlags & NegotiateFlags::KeyExchange) m.NegotiateFlags |= NegotiateFlags::KeyExchange;
    m.NegotiateFlags |= NegotiateFlags::ExtendedSessionSecurity;
    if (anonymous) m.NegotiateFlags |= NegotiateFlags::Anonymous;
    m.UserName = user;
    m.DomainName = domainName;
    m.Workstation = inputs.Workstation.value_or(LocalComputerName());

    // Client challenge structure: the server's pairs in order, MsvAvFlags (MIC present) when the server sent a
    // timestamp, then the target name.
    KeyValuePairList pairs = challenge->TargetInfo;
    bool hasTimestamp = false;
    for (auto& [key, value] : pairs) {
        if (key == AVPairKey::Timestamp) hasTimestamp = true;
        if (key == AVPairKey::Flags && value.size() == 4) {
            std::uint32_t flags = LittleEndianConverter::ToUInt32(value, 0) | MsvAvFlagMicPresent;
            auto b = LittleEndianConverter::GetBytes(flags);
            value.assign(b.begin(), b.end());
            hasTimestamp = false;
        }
    }
    if (hasTimestamp) {
        auto b = LittleEndianConverter::GetBytes(MsvAvFlagMicPresent);
        pairs.emplace_back(AVPairKey::Flags, Bytes(b.begin(), b.end()));
    }
    if (!spn.empty()) pairs.emplace_back(AVPairKey::TargetName, TextEncoding::ToUtf16LE(spn));
    ByteBuilder temp;
    temp.U8(1).U8(1).U16(0).U32(0).U64(static_cast<std::uint64_t>(time)).Append(clientChallenge).U32(0);
    temp.Append(AVPairUtils::GetAVPairSequenceBytes(pairs));
    temp.U32(0);  // padded form
    Bytes tempPadded = temp.Take();

    const Bytes responseKey = inputs.ResponseKey.value_or(NTLMCryptography::NTOWFv2(pass, user, domainName));
    Bytes proof = NTLMCryptography::ComputeNTLMv2Proof(challenge->ServerChallenge, tempPadded, responseKey);
    if (anonymous) {
        m.LmChallengeResponse = Bytes(1, 0);
    } else {
        m.LmChallengeResponse =
            NTLMCryptography::ComputeLMv2Response(challenge->ServerChallenge, clientChallenge, responseKey);
        m.NtChallengeResponse = ByteUtils::Concatenate(proof, tempPadded);
    }
    Bytes sessionBaseKey = CryptoPrimitives::HmacMd5(responseKey, proof);
    Bytes keyExchangeKey = sessionBaseKey;

    if (challenge->NegotiateFlags & NegotiateFlags::KeyExchange) {
        exportedSessionKey = inputs.ExportedSessionKey.value_or(CryptoPrimitives::RandomBytes(16));
        m.EncryptedRandomSessionKey = RC4::EncryptOutput(keyExchangeKey, exportedSessionKey);
    } else {
        exportedSessionKey = keyExchangeKey;
    }
    m.CalculateMIC(exportedSessionKey, negotiateMessage, challengeBytes);
    return m.GetBytes();
}

}  // namespace rz::smb2
