#pragma once

#include <optional>
#include <string>

#include "fileshare/smb2/AuthenticateMessage.h"
#include "fileshare/smb2/AuthenticationMessageUtils.h"
#include "fileshare/smb2/ChallengeMessage.h"
#include "fileshare/smb2/NegotiateMessage.h"

namespace rz::smb2 {

// Only NTLMv2 is implemented; the NTLMv1 levels are not offered (no caller uses them).
enum class NTLMResponseLevel { NTLMv2 = 2 };

// Fixed inputs of an AUTHENTICATE computation; drawn at random when not given (tests pin them).
struct NTLMAuthenticateInputs {
    std::optional<std::int64_t> TimeStamp;      // FILETIME
    std::optional<Bytes> ClientChallenge;       // 8 bytes
    std::optional<Bytes> ExportedSessionKey;    // 16 bytes, used with key exchange
    std::optional<std::string> Workstation;     // the local computer name otherwise
    std::optional<Bytes> ResponseKey;           // NTOWFv2 of the credentials, instead of the password
};

struct NTLMAuthenticationHelper {
    static Bytes GetNegotiateMessage(const std::string& domainName, const std::optional<std::string>& userName,
                                     const std::optional<std::string>& password);
    // Nothing when the bytes are not a usable CHALLENGE_MESSAGE.
    static std::optional<ChallengeMessage> GetChallengeMessage(ByteSpan challengeBytes);
    // The AUTHENTICATE_MESSAGE bytes and the exported session key, or nothing for an unusable challenge.
    static std::optional<Bytes> GetAuthenticateMessage(ByteSpan negotiateMessage, ByteSpan challengeBytes,
                                                       const std::string& domainName,
                                                       const std::optional<std::string>& userName,
                                                       const std::optional<std::string>& password,
                                                       const std::string& spn, Bytes& exportedSessionKey,
                                                       const NTLMAuthenticateInputs& inputs = {});
    static std::string LocalComputerName();
};

}  // namespace rz::smb2
