#pragma once

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// AES-CMAC of RFC 4493 with AES-128.
struct AesCmac {
    static Bytes CalculateAesCmac(ByteSpan key, ByteSpan message);
};

}  // namespace rz::smb2
