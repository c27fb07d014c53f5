#include "fileshare/smb2/MD4.h"

#include <cstring>

namespace rz::smb2 {
namespace {

std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md4Block(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    auto F = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
    auto G = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); };
    auto H = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    const int r1[4] = {3, 7, 11, 19}, r2[4] = {3, 5, 9, 13}, r3[4] = {3, 9, 11, 15};
    for (int i = 0; i < 16; ++i) {
        std::uint32_t t = a + F(b, c, d) + x[i];
        a = d; d = c; c = b; b = Rotl(t, r1[i % 4]);
    }
    const int o2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i) {
        std::uint32_t t = a + G(b, c, d) + x[o2[i]] + 0x5A827999u;
        a = d; d = c; c = b; b = Rotl(t, r2[i % 4]);
    }
    const int o3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        std::uint32_t t = a + H(b, c, d) + x[o3[i]] + 0x6ED9EBA1u;
        a = d; d = c; c = b; b = Rotl(t, r3[i % 4]);
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

}  // namespace

Bytes MD4::GetByteHashFromBytes(ByteSpan data) {
    std::uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::size_t full = data.size() / 64;
    for (std::size_t i = 0; i < full; ++i) Md4Block(state, data.data() + 64 * i);
    std::uint8_t tail[128] = {};
    std::size_t rest = data.size() - full * 64;
    if (rest) std::memcpy(tail, data.data() + full * 64, rest);
    tail[rest] = 0x80;
    std::size_t tailLength = rest < 56 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Md4Block(state, tail);
    if (tailLength == 128) Md4Block(state, tail + 64);
    Bytes out(16);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (8 * k));
    return out;
}

}  // namespace rz::smb2
