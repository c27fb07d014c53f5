#include "fileshare/smb2/CryptoPrimitives.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <string>

namespace rz::smb2 {

void CheckOpenSsl(int ok, const char* what) {
    if (ok != 1) throw std::runtime_error(std::string("OpenSSL call failed: ") + what);
}

Bytes CryptoPrimitives::Md5(ByteSpan data) {
    Bytes out(16);
    unsigned int len = 0;
    CheckOpenSsl(EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_md5(), nullptr), "MD5");
    return out;
}

Bytes CryptoPrimitives::HmacMd5(ByteSpan key, ByteSpan data) {
    Bytes out(16);
    unsigned int len = 0;
    if (!HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len))
        throw std::runtime_error("OpenSSL call failed: HMAC-MD5");
    return out;
}

Bytes CryptoPrimitives::HmacSha256(ByteSpan key, ByteSpan data) {
    Bytes out(32);
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len))
        throw std::runtime_error("OpenSSL call failed: HMAC-SHA256");
    return out;
}

Bytes CryptoPrimitives::RandomBytes(std::size_t count) {
    Bytes out(count);
    if (count && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("The random source failed");
    return out;
}

}  // namespace rz::smb2
