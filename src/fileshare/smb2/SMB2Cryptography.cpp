#include "fileshare/smb2/SMB2Cryptography.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fileshare/smb2/AesCcm.h"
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

MessageSigner::MessageSigner(ByteSpan key, SMB2Dialect dialect) {
    const bool hmac = UsesHmacSha256(dialect);
    if (!hmac && key.size() != 16) throw std::invalid_argument("AES-CMAC needs a 16-byte key");
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, hmac ? "HMAC" : "CMAC", nullptr);
    if (!mac) throw std::runtime_error("OpenSSL has no HMAC or CMAC");
    _ctx = EVP_MAC_CTX_new(mac);
    EVP_MAC_free(mac);
    char digest[] = "SHA256", cipher[] = "AES-128-CBC";
    OSSL_PARAM params[] = {hmac ? OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0)
                                : OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipher, 0),
                           OSSL_PARAM_construct_end()};
    if (!_ctx || EVP_MAC_init(_ctx, key.data(), key.size(), params) != 1) {
        EVP_MAC_CTX_free(_ctx);
        throw std::runtime_error("OpenSSL call failed: signing key");
    }
}

MessageSigner::~MessageSigner() {
    EVP_MAC_CTX_free(_ctx);
}

void MessageSigner::Update(ByteSpan data) {
    if (!data.empty() && EVP_MAC_update(_ctx, data.data(), data.size()) != 1)
        throw std::runtime_error("OpenSSL call failed: signature");
}

std::array<std::uint8_t, 16> MessageSigner::Finish() {
    std::uint8_t out[32];
    std::size_t length = 0;
    if (EVP_MAC_final(_ctx, out, &length, sizeof out) != 1 || length < 16)
        throw std::runtime_error("OpenSSL call failed: signature");
    std::array<std::uint8_t, 16> signature;
    std::copy_n(out, 16, signature.begin());
    return signature;
}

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

void SMB2Cryptography::SignMessage(std::span<std::uint8_t> message, ByteSpan key, SMB2Dialect dialect) {
    std::uint32_t flags = LittleEndianConverter::ToUInt32(message, 16) | SMB2PacketHeaderFlags::Signed;
    LittleEndianWriter::WriteUInt32(message, 16, flags);
    std::fill(message.begin() + 48, message.begin() + 64, 0);
    MessageSigner signer(key, dialect);
    signer.Update(message);
    auto signature = signer.Finish();
    std::copy(signature.begin(), signature.end(), message.begin() + 48);
}

bool SMB2Cryptography::VerifySignature(ByteSpan message, ByteSpan key, SMB2Dialect dialect) {
    if (message.size() < SMB2Header::Length) return false;
    static constexpr std::array<std::uint8_t, 16> zeros{};
    MessageSigner signer(key, dialect);
    signer.Update(message.first(48));
    signer.Update(zeros);
    signer.Update(message.subspan(64));
    auto signature = signer.Finish();
    return ByteUtils::ConstantTimeEquals(ByteSpan(signature), message.subspan(48, 16));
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
