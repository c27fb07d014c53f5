#pragma once

#include <string>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// NTLMv2 computations of MS-NLMP. NTLMv1 (DES, LM hashes) is not offered by this client.
struct NTLMCryptography {
    static Bytes NTOWFv1(const std::string& password);
    // HMAC-MD5(NTOWFv1(password), UTF-16LE(upper(user) + domain)).
    static Bytes NTOWFv2(const std::string& password, const std::string& user, const std::string& domain);
    // HMAC-MD5(NTOWFv2, server challenge || client challenge) || client challenge (24 bytes).
    static Bytes ComputeLMv2Response(ByteSpan serverChallenge, ByteSpan clientChallenge, const std::string& password,
                                     const std::string& user, const std::string& domain);
    // HMAC-MD5(NTOWFv2, server challenge || padded client-challenge structure).
    static Bytes ComputeNTLMv2Proof(ByteSpan serverChallenge, ByteSpan clientChallengeStructurePadded,
                                    const std::string& password, const std::string& user, const std::string& domain);
    // The same two from the NTOWFv2 key instead of the credentials.
    static Bytes ComputeLMv2Response(ByteSpan serverChallenge, ByteSpan clientChallenge, ByteSpan responseKey);
    static Bytes ComputeNTLMv2Proof(ByteSpan serverChallenge, ByteSpan clientChallengeStructurePadded,
                                    ByteSpan responseKey);
    static Bytes ComputeSignKey(ByteSpan exportedSessionKey, bool isClient);
    static Bytes ComputeSealKey(ByteSpan exportedSessionKey, bool isClient);
    // The 16-byte NTLMSSP signature over a message, as used for the SPNEGO mechListMIC.
    static Bytes ComputeMechListMIC(ByteSpan exportedSessionKey, ByteSpan message, std::uint32_t seqNum,
                                    bool isClient = true);
};

// The NTLMv2 client challenge structure (the "temp" of MS-NLMP).

}  // namespace rz::smb2
