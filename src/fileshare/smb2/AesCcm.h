#pragma once

#include <array>
#include <memory>

#include "fileshare/smb2/CryptoPrimitives.h"

struct evp_cipher_ctx_st;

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

// AES-128-CCM decryption of one message of known length fed in pieces of any size, so that the
// plain text can be written where it is wanted (in place too) as the cipher text arrives.
class AesCcmDecryptor {
public:
    // Same parameter checks as AesCcm; the tag is 16 bytes.
    AesCcmDecryptor(ByteSpan key, ByteSpan nonce, ByteSpan associatedData, std::size_t messageLength);
    ~AesCcmDecryptor();
    AesCcmDecryptor(const AesCcmDecryptor&) = delete;
    AesCcmDecryptor& operator=(const AesCcmDecryptor&) = delete;

    // Decrypts the next `length` bytes of the message from `in` to `out` (which may be `in`).
    // std::length_error past the message length.
    void Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    // After the whole message: whether the tag matches (constant time).
    bool Authenticate(ByteSpan tag);

private:
    struct CtxDeleter {
        void operator()(evp_cipher_ctx_st* c) const;
    };
    void Mac(const std::uint8_t* data, std::size_t length);

    std::unique_ptr<evp_cipher_ctx_st, CtxDeleter> _ctr, _cbc;
    std::array<std::uint8_t, 16> _firstKeyBlock{}, _partial{}, _macBlock{};
    std::size_t _partialLength = 0, _length = 0, _done = 0;
};

}  // namespace rz::smb2
