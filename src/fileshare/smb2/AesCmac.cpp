#include "fileshare/smb2/AesCmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdexcept>

namespace rz::smb2 {

Bytes AesCmac::CalculateAesCmac(ByteSpan key, ByteSpan message) {
    if (key.size() != 16) throw std::invalid_argument("AES-CMAC needs a 16-byte key");
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    if (!mac) throw std::runtime_error("OpenSSL has no CMAC");
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    char cipher[] = "AES-128-CBC";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, cipher, 0), OSSL_PARAM_construct_end()};
    Bytes out(16);
    std::size_t outLength = 0;
    bool ok = ctx && EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 &&
              EVP_MAC_update(ctx, message.data(), message.size()) == 1 &&
              EVP_MAC_final(ctx, out.data(), &outLength, out.size()) == 1;
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    if (!ok || outLength != 16) throw std::runtime_error("OpenSSL call failed: AES-CMAC");
    return out;
}

}  // namespace rz::smb2
