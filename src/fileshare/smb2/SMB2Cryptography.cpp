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

namespace {

// The CMAC subkey after `block`: shifted left one bit, the constant added when a bit fell out.
std::array<std::uint8_t, 16> CmacSubkey(const std::array<std::uint8_t, 16>& block) {
    std::array<std::uint8_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i)
        out[i] = static_cast<std::uint8_t>(block[i] << 1 | (i + 1 < 16 ? block[i + 1] >> 7 : 0));
    if (block[0] & 0x80) out[15] ^= 0x87;
    return out;
}

}  // namespace

MessageSigner::MessageSigner(ByteSpan key, SMB2Dialect dialect) {
    if (UsesHmacSha256(dialect)) {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (!mac) throw std::runtime_error("OpenSSL has no HMAC");
        _ctx = EVP_MAC_CTX_new(mac);
        EVP_MAC_free(mac);
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
        if (!_ctx || EVP_MAC_init(_ctx, key.data(), key.size(), params) != 1) {
            EVP_MAC_CTX_free(_ctx);
            throw std::runtime_error("OpenSSL call failed: signing key");
        }
        return;
    }
    if (key.size() != 16) throw std::invalid_argument("AES-CMAC needs a 16-byte key");
    _cbc = EVP_CIPHER_CTX_new();
    const std::array<std::uint8_t, 16> zeros{};
    std::array<std::uint8_t, 16> l{};
    int length = 0;
    // L is the key's encipherment of the zero block: the first CBC block from a zero IV.
    if (!_cbc || EVP_EncryptInit_ex(_cbc, EVP_aes_128_cbc(), nullptr, key.data(), zeros.data()) != 1 ||
        EVP_CIPHER_CTX_set_padding(_cbc, 0) != 1 || EVP_EncryptUpdate(_cbc, l.data(), &length, zeros.data(), 16) != 1 ||
        EVP_EncryptInit_ex(_cbc, nullptr, nullptr, nullptr, zeros.data()) != 1) {
        EVP_CIPHER_CTX_free(_cbc);
        throw std::runtime_error("OpenSSL call failed: signing key");
    }
    _k1 = CmacSubkey(l);
    _k2 = CmacSubkey(_k1);
}

MessageSigner::~MessageSigner() {
    EVP_MAC_CTX_free(_ctx);
    EVP_CIPHER_CTX_free(_cbc);
}

void MessageSigner::Chain(const std::uint8_t* data, std::size_t length) {
    std::uint8_t scratch[16384];
    for (std::size_t at = 0; at < length;) {
        const std::size_t n = std::min(length - at, sizeof scratch);
        int out = 0;
        if (EVP_EncryptUpdate(_cbc, scratch, &out, data + at, static_cast<int>(n)) != 1)
            throw std::runtime_error("OpenSSL call failed: signature");
        at += n;
    }
}

void MessageSigner::Update(ByteSpan data) {
    if (data.empty()) return;
    if (_ctx) {
        if (EVP_MAC_update(_ctx, data.data(), data.size()) != 1) throw std::runtime_error("OpenSSL call failed: signature");
        return;
    }
    const std::uint8_t* p = data.data();
    std::size_t length = data.size();
    if (_lastLength < 16) {
        const std::size_t take = std::min(length, 16 - _lastLength);
        std::memcpy(_last.data() + _lastLength, p, take);
        _lastLength += take;
        p += take;
        length -= take;
    }
    if (length == 0) return;
    // More follows: the held block is not the last one.
    Chain(_last.data(), 16);
    // All but the final 1 to 16 bytes go through the chain at once.
    const std::size_t bulk = (length - 1) / 16 * 16;
    Chain(p, bulk);
    _lastLength = length - bulk;
    std::memcpy(_last.data(), p + bulk, _lastLength);
}

std::array<std::uint8_t, 16> MessageSigner::Finish() {
    std::array<std::uint8_t, 16> signature;
    if (_ctx) {
        std::uint8_t out[32];
        std::size_t length = 0;
        if (EVP_MAC_final(_ctx, out, &length, sizeof out) != 1 || length < 16)
            throw std::runtime_error("OpenSSL call failed: signature");
        std::copy_n(out, 16, signature.begin());
        return signature;
    }
    // A whole last block takes K1; a short one (the empty message too) is padded with 0x80 0 ... and takes K2.
    std::array<std::uint8_t, 16> last{};
    std::copy_n(_last.begin(), _lastLength, last.begin());
    if (_lastLength < 16) last[_lastLength] = 0x80;
    const auto& subkey = _lastLength == 16 ? _k1 : _k2;
    for (std::size_t i = 0; i < 16; ++i) last[i] ^= subkey[i];
    int length = 0;
    if (EVP_EncryptUpdate(_cbc, signature.data(), &length, last.data(), 16) != 1 || length != 16)
        throw std::runtime_error("OpenSSL call failed: signature");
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
