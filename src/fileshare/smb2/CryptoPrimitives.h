#pragma once

#include <stdexcept>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// The primitives taken from OpenSSL.
struct CryptoPrimitives {
    static Bytes Md5(ByteSpan data);
    static Bytes HmacMd5(ByteSpan key, ByteSpan data);
    static Bytes HmacSha256(ByteSpan key, ByteSpan data);
    static Bytes RandomBytes(std::size_t count);
};

// Throws a std::runtime_error naming the call when an OpenSSL call did not return 1.
void CheckOpenSsl(int ok, const char* what);

// An authentication value that does not match.
class CryptographicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rz::smb2
