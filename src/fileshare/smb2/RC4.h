#pragma once

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

// RC4, run once per call from a fresh key schedule; encryption and decryption are the same call.
class RC4 {
public:
    static RC4 EncryptInitialize(ByteSpan key);
    static Bytes EncryptOutput(ByteSpan key, ByteSpan data);
    void Apply(std::span<std::uint8_t> data);

private:
    std::uint8_t _s[256]{};
    std::uint8_t _i = 0, _j = 0;
};

}  // namespace rz::smb2
