#pragma once

#include "fileshare/smb2/CryptoPrimitives.h"

namespace rz::smb2 {

// AES-128 in CCM mode (RFC 3610, NIST SP 800-38C).
struct AesCcm {
    // std::invalid_argument for a nonce outside 7..13 bytes or a tag length outside 4..16 (even);
    // std::length_error for associated data of 65,280 bytes or more.
    static Bytes Encrypt(ByteSpan key, ByteSpan nonce, ByteSpan data, ByteSpan associatedData, int tagLength,
                         Bytes& tag);
    // Throws CryptographicError when the tag does not match.
    static Bytes DecryptAndAuthenticate(ByteSpan key, ByteSpan nonce, ByteSpan encryptedData,
                                        ByteSpan associatedData, ByteSpan tag);
};

}  // namespace rz::smb2
