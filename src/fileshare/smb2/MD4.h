#pragma once

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// MD4 of RFC 1320 (our own: OpenSSL keeps it in the legacy provider, which may be absent).
struct MD4 {
    static Bytes GetByteHashFromBytes(ByteSpan data);
};

}  // namespace rz::smb2
