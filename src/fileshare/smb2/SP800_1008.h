#pragma once

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// NIST SP 800-108 key derivation in counter mode with HMAC-SHA256.
struct SP800_1008 {
    static Bytes DeriveKey(ByteSpan key, ByteSpan label, ByteSpan context, int lengthInBits);
};

}  // namespace rz::smb2
