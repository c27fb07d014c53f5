#include "fileshare/smb2/AesCcm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "fileshare/smb2/CryptoPrimitives.h"

namespace rz::smb2 {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

void CheckCcmParameters(ByteSpan key, ByteSpan nonce, ByteSpan associatedData, int tagLength) {
    if (key.size() != 16) throw std::invalid_argument("AES-128 needs a 16-byte key");
    if (nonce.size() < 7 || nonce.size() > 13)
        throw std::invalid_argument("nonce length must be between 7 and 13 bytes");
    if (tagLength < 4 || tagLength > 16 || tagLength % 2 != 0)
        throw std::invalid_argument("signature length must be an even number between 4 and 16 bytes");
    if (associatedData.size() >= 65280)
        throw std::length_error("Associated data length of 65280 or more is not supported");
}

}  // namespace

Bytes AesCcm::Encrypt(ByteSpan key, ByteSpan nonce, ByteSpan data, ByteSpan associatedData, int tagLength, Bytes& tag) {
    CheckCcmParameters(key, nonce, associatedData, tagLength);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    CheckOpenSsl(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ccm(), nullptr, nullptr, nullptr), "CCM init");
    CheckOpenSsl(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()), nullptr),
                 "CCM nonce");
    CheckOpenSsl(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, tagLength, nullptr), "CCM tag length");
    CheckOpenSsl(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()), "CCM key");
    CheckOpenSsl(EVP_EncryptUpdate(ctx.get(), nullptr, &len, nullptr, static_cast<int>(data.size())), "CCM length");
    if (!associatedData.empty())
        CheckOpenSsl(
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, associatedData.data(), static_cast<int>(associatedData.size())),
            "CCM associated data");
    Bytes out(data.size());
    static const std::uint8_t empty = 0;
    CheckOpenSsl(EVP_EncryptUpdate(ctx.get(), out.data(), &len, data.empty() ? &empty : data.data(),
                                   static_cast<int>(data.size())),
                 "CCM encrypt");
    CheckOpenSsl(EVP_EncryptFinal_ex(ctx.get(), out.data() + len, &len), "CCM final");
    tag.assign(static_cast<std::size_t>(tagLength), 0);
    CheckOpenSsl(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, tagLength, tag.data()), "CCM get tag");
    return out;
}

Bytes AesCcm::DecryptAndAuthenticate(ByteSpan key, ByteSpan nonce, ByteSpan encryptedData, ByteSpan associatedData,
                                     ByteSpan tag) {
    CheckCcmParameters(key, nonce, associatedData, static_cast<int>(tag.size()));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    CheckOpenSsl(EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ccm(), nullptr, nullptr, nullptr), "CCM init");
    CheckOpenSsl(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()), nullptr),
                 "CCM nonce");
    Bytes tagCopy(tag.begin(), tag.end());
    CheckOpenSsl(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tag.size()), tagCopy.data()),
                 "CCM tag");
    CheckOpenSsl(EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()), "CCM key");
    CheckOpenSsl(EVP_DecryptUpdate(ctx.get(), nullptr, &len, nullptr, static_cast<int>(encryptedData.size())),
                 "CCM length");
    if (!associatedData.empty())
        CheckOpenSsl(
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, associatedData.data(), static_cast<int>(associatedData.size())),
            "CCM associated data");
    Bytes out(encryptedData.size());
    static const std::uint8_t empty = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &len, encryptedData.empty() ? &empty : encryptedData.data(),
                          static_cast<int>(encryptedData.size())) != 1)
        throw CryptographicError("The computed authentication value did not match the input");
    return out;
}

void AesCcmDecryptor::CtxDeleter::operator()(evp_cipher_ctx_st* c) const {
    EVP_CIPHER_CTX_free(c);
}

AesCcmDecryptor::AesCcmDecryptor(ByteSpan key, ByteSpan nonce, ByteSpan associatedData, std::size_t messageLength)
    : _ctr(EVP_CIPHER_CTX_new()), _cbc(EVP_CIPHER_CTX_new()), _length(messageLength) {
    CheckCcmParameters(key, nonce, associatedData, 16);
    const std::size_t lengthBytes = 15 - nonce.size();
    if (lengthBytes < 8 && messageLength >> (8 * lengthBytes))
        throw std::length_error("CCM message too long for its nonce");
    // Counter block i: the length field size, the nonce, i; block 0 encrypts the tag.
    std::array<std::uint8_t, 16> counter{};
    counter[0] = static_cast<std::uint8_t>(lengthBytes - 1);
    std::copy(nonce.begin(), nonce.end(), counter.begin() + 1);
    std::array<std::uint8_t, 16> zeros{};
    int len = 0;
    CheckOpenSsl(EVP_EncryptInit_ex(_ctr.get(), EVP_aes_128_ctr(), nullptr, key.data(), counter.data()), "CTR init");
    CheckOpenSsl(EVP_EncryptUpdate(_ctr.get(), _firstKeyBlock.data(), &len, zeros.data(), 16), "CTR block 0");
    // The cipher now stands at counter block 1, where the message starts.

    CheckOpenSsl(EVP_EncryptInit_ex(_cbc.get(), EVP_aes_128_cbc(), nullptr, key.data(), zeros.data()), "CBC-MAC init");
    EVP_CIPHER_CTX_set_padding(_cbc.get(), 0);
    std::array<std::uint8_t, 16> first{};
    first[0] =
        static_cast<std::uint8_t>((associatedData.empty() ? 0 : 0x40) | (((16 - 2) / 2) << 3) | (lengthBytes - 1));
    std::copy(nonce.begin(), nonce.end(), first.begin() + 1);
    for (std::size_t i = 0; i < lengthBytes; ++i)
        first[15 - i] = static_cast<std::uint8_t>(i < 8 ? messageLength >> (8 * i) : 0);
    Mac(first.data(), first.size());
    if (!associatedData.empty()) {
        std::uint8_t prefix[2] = {static_cast<std::uint8_t>(associatedData.size() >> 8),
                                  static_cast<std::uint8_t>(associatedData.size())};
        Mac(prefix, 2);
        Mac(associatedData.data(), associatedData.size());
        if (_partialLength) Mac(zeros.data(), 16 - _partialLength);
    }
}

AesCcmDecryptor::~AesCcmDecryptor() = default;

void AesCcmDecryptor::Mac(const std::uint8_t* data, std::size_t length) {
    std::uint8_t scratch[4096];
    int len = 0;
    if (_partialLength) {
        std::size_t take = std::min(length, 16 - _partialLength);
        std::copy_n(data, take, _partial.begin() + static_cast<std::ptrdiff_t>(_partialLength));
        _partialLength += take;
        data += take;
        length -= take;
        if (_partialLength < 16) return;
        CheckOpenSsl(EVP_EncryptUpdate(_cbc.get(), _macBlock.data(), &len, _partial.data(), 16), "CBC-MAC");
        _partialLength = 0;
    }
    while (length >= 16) {
        std::size_t blocks = std::min(length, sizeof scratch) / 16 * 16;
        CheckOpenSsl(EVP_EncryptUpdate(_cbc.get(), scratch, &len, data, static_cast<int>(blocks)), "CBC-MAC");
        std::copy_n(scratch + blocks - 16, 16, _macBlock.begin());
        data += blocks;
        length -= blocks;
    }
    std::copy_n(data, length, _partial.begin());
    _partialLength = length;
}

void AesCcmDecryptor::Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    if (length > _length - _done) throw std::length_error("More cipher text than the CCM message holds");
    constexpr std::size_t Piece = 1 << 20;  // the cipher's length argument is an int
    for (std::size_t at = 0; at < length; at += Piece) {
        int n = static_cast<int>(std::min(Piece, length - at)), len = 0;
        CheckOpenSsl(EVP_EncryptUpdate(_ctr.get(), out + at, &len, in + at, n), "CTR");  // the same in both directions
        Mac(out + at, static_cast<std::size_t>(n));
    }
    _done += length;
}

bool AesCcmDecryptor::Authenticate(ByteSpan tag) {
    if (_done != _length || tag.size() != 16) return false;
    if (_partialLength) {
        std::array<std::uint8_t, 16> zeros{};
        Mac(zeros.data(), 16 - _partialLength);
    }
    std::array<std::uint8_t, 16> expected;
    for (std::size_t i = 0; i < 16; ++i) expected[i] = _macBlock[i] ^ _firstKeyBlock[i];
    return ByteUtils::ConstantTimeEquals(ByteSpan(expected), tag);
}

}  // namespace rz::smb2
