#pragma once

#include <optional>
#include <string>

#include "fileshare/smb2/NegotiateMessage.h"

namespace rz::smb2 {

struct AuthenticateMessage {
    std::uint32_t NegotiateFlags = 0;
    Bytes LmChallengeResponse;
    Bytes NtChallengeResponse;
    std::string DomainName;
    std::string UserName;
    std::string Workstation;
    Bytes EncryptedRandomSessionKey;
    NTLMVersion Version;
    std::optional<Bytes> MIC;

    AuthenticateMessage() = default;
    // Reads a message (test peers); std::out_of_range when a field runs past the end.
    explicit AuthenticateMessage(ByteSpan buffer);
    Bytes GetBytes() const;
    // MIC = HMAC-MD5(exported session key, NEGOTIATE || CHALLENGE || AUTHENTICATE with a zero MIC).
    void CalculateMIC(ByteSpan sessionKey, ByteSpan negotiateMessage, ByteSpan challengeMessage);
};

}  // namespace rz::smb2
