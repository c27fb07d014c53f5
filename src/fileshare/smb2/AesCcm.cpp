#include "fileshare/smb2/AesCcm.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace rz::smb2 {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

void Check(int ok, const char* what) {
    if (ok != 1) throw std::runtime_error(std::string("OpenSSL call failed: ") + what);
}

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
    Check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ccm(), nullptr, nullptr, nullptr), "CCM init");
    Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()), nullptr), "CCM nonce");
    Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, tagLength, nullptr), "CCM tag length");
    Check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()), "CCM key");
    Check(EVP_EncryptUpdate(ctx.get(), nullptr, &len, nullptr, static_cast<int>(data.size())), "CCM length");
    if (!associatedData.empty())
        Check(EVP_EncryptUpdate(ctx.get(), nullptr, &len, associatedData.data(), static_cast<int>(associatedData.size())),
              "CCM associated data");
    Bytes out(data.size());
    static const std::uint8_t empty = 0;
    Check(EVP_EncryptUpdate(ctx.get(), out.data(), &len, data.empty() ? &empty : data.data(), static_cast<int>(data.size())),
          "CCM encrypt");
    Check(EVP_EncryptFinal_ex(ctx.get(), out.data() + len, &len), "CCM final");
    tag.assign(static_cast<std::size_t>(tagLength), 0);
    Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, tagLength, tag.data()), "CCM get tag");
    return out;
}

Bytes AesCcm::DecryptAndAuthenticate(ByteSpan key, ByteSpan nonce, ByteSpan encryptedData, ByteSpan associatedData,
                                     ByteSpan tag) {
    CheckCcmParameters(key, nonce, associatedData, static_cast<int>(tag.size()));
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    Check(EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ccm(), nullptr, nullptr, nullptr), "CCM init");
    Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()), nullptr), "CCM nonce");
    Bytes tagCopy(tag.begin(), tag.end());
    Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tag.size()), tagCopy.data()), "CCM tag");
    Check(EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()), "CCM key");
    Check(EVP_DecryptUpdate(ctx.get(), nullptr, &len, nullptr, static_cast<int>(encryptedData.size())), "CCM length");
    if (!associatedData.empty())
        Check(EVP_DecryptUpdate(ctx.get(), nullptr, &len, associatedData.data(), static_cast<int>(associatedData.size())),
              "CCM associated data");
    Bytes out(encryptedData.size());
    static const std::uint8_t empty = 0;
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &len, encryptedData.empty() ? &empty : encryptedData.data(),
                          static_cast<int>(encryptedData.size())) != 1)
        throw CryptographicError("The computed authentication value did not match the input");
    return out;
}

}  // namespace rz::smb2
