#pragma once

#include <array>

#include "fileshare/smb2/CryptoPrimitives.h"
#include "fileshare/smb2/SMB2Header.h"

struct evp_mac_ctx_st;
struct evp_cipher_ctx_st;

namespace rz::smb2 {

// The signature of a message fed in pieces: HMAC-SHA256 for 2.0.2 and 2.1, AES-CMAC otherwise (a
// 16-byte key). The signature field's bytes are fed as zeros by the caller. Every signature of the
// client, made or checked, whole or in pieces, is made here. AES-CMAC runs as AES-128-CBC over many
// blocks per call (the library's own CMAC enciphers one block per call, which costs the CPU of a
// signed read several times over).
class MessageSigner {
public:
    MessageSigner(ByteSpan signingKey, SMB2Dialect dialect);
    ~MessageSigner();
    MessageSigner(const MessageSigner&) = delete;
    MessageSigner& operator=(const MessageSigner&) = delete;
    void Update(ByteSpan data);
    // The first 16 bytes of the signature, as the header carries them.
    std::array<std::uint8_t, 16> Finish();

private:
    // Enciphers whole blocks into the CBC chain.
    void Chain(const std::uint8_t* data, std::size_t length);

    evp_mac_ctx_st* _ctx = nullptr;     // HMAC-SHA256
    evp_cipher_ctx_st* _cbc = nullptr;  // AES-CMAC: the CBC chain from a zero IV
    std::array<std::uint8_t, 16> _k1{}, _k2{};
    // The last block seen so far (1 to 16 bytes once anything came): it is enciphered only at the
    // end, with a subkey, or once more data shows it is not the last.
    std::array<std::uint8_t, 16> _last{};
    std::size_t _lastLength = 0;
};

// Keys, signatures and the encryption transform of dialects 2.0.2, 2.1 and 3.0.
struct SMB2Cryptography {
    static Bytes GenerateSigningKey(ByteSpan sessionKey, SMB2Dialect dialect);
    static Bytes GenerateClientEncryptionKey(ByteSpan sessionKey, SMB2Dialect dialect);
    static Bytes GenerateClientDecryptionKey(ByteSpan sessionKey, SMB2Dialect dialect);

    // Writes the signed flag and the first 16 bytes of the signature into a serialised message.
    static void SignMessage(std::span<std::uint8_t> message, ByteSpan signingKey, SMB2Dialect dialect);
    // Whether the signature field of a serialised, signed message matches its content.
    static bool VerifySignature(ByteSpan message, ByteSpan signingKey, SMB2Dialect dialect);

    static Bytes TransformMessage(ByteSpan encryptionKey, ByteSpan message, std::uint64_t sessionId);
    // The transform message with a given nonce (tests).
    static Bytes TransformMessage(ByteSpan encryptionKey, ByteSpan nonce, ByteSpan message, std::uint64_t sessionId);
    // Throws CryptographicError when the authentication tag does not match.
    static Bytes DecryptMessage(ByteSpan decryptionKey, const SMB2TransformHeader& header, ByteSpan encryptedMessage);
    static SMB2TransformHeader CreateTransformHeader(ByteSpan nonce, std::uint32_t originalMessageSize,
                                                     std::uint64_t sessionId);
    static Bytes GenerateAesCcmNonce();
    static Bytes GetNullTerminatedAnsiString(std::string_view text);
};

}  // namespace rz::smb2
