#include "fileshare/smb2/SP800_1008.h"

#include "fileshare/smb2/CryptoPrimitives.h"

namespace rz::smb2 {

Bytes SP800_1008::DeriveKey(ByteSpan key, ByteSpan label, ByteSpan context, int lengthInBits) {
    const std::size_t length = static_cast<std::size_t>(lengthInBits) / 8;
    Bytes out;
    for (std::uint32_t i = 1; out.size() < length; ++i) {
        ByteBuilder input;
        auto counter = BigEndianConverter::GetBytes(i);
        input.Append(counter).Append(label).U8(0).Append(context);
        auto bits = BigEndianConverter::GetBytes(static_cast<std::uint32_t>(lengthInBits));
        input.Append(bits);
        Bytes block = CryptoPrimitives::HmacSha256(key, input.Data());
        out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(length);
    return out;
}

}  // namespace rz::smb2
