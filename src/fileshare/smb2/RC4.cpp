#include "fileshare/smb2/RC4.h"

#include <stdexcept>
#include <utility>

namespace rz::smb2 {

RC4 RC4::EncryptInitialize(ByteSpan key) {
    if (key.empty()) throw std::invalid_argument("RC4 needs a key");
    RC4 rc4;
    for (int i = 0; i < 256; ++i) rc4._s[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + rc4._s[i] + key[i % key.size()]);
        std::swap(rc4._s[i], rc4._s[j]);
    }
    return rc4;
}

void RC4::Apply(std::span<std::uint8_t> data) {
    for (auto& b : data) {
        _i = static_cast<std::uint8_t>(_i + 1);
        _j = static_cast<std::uint8_t>(_j + _s[_i]);
        std::swap(_s[_i], _s[_j]);
        b ^= _s[static_cast<std::uint8_t>(_s[_i] + _s[_j])];
    }
}

Bytes RC4::EncryptOutput(ByteSpan key, ByteSpan data) {
    RC4 rc4 = EncryptInitialize(key);
    Bytes out(data.begin(), data.end());
    rc4.Apply(out);
    return out;
}

}  // namespace rz::smb2
