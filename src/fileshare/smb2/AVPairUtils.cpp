#include "fileshare/smb2/AVPairUtils.h"


namespace rz::smb2 {

KeyValuePairList AVPairUtils::ReadAVPairSequence(ByteSpan b, std::size_t o) {
    KeyValuePairList pairs;
    while (true) {
        auto key = static_cast<AVPairKey>(LittleEndianConverter::ToUInt16(b, o));
        std::uint16_t length = LittleEndianConverter::ToUInt16(b, o + 2);
        if (key == AVPairKey::EOL) break;
        pairs.emplace_back(key, ByteUtils::Slice(b, o + 4, length));
        o += 4 + length;
    }
    return pairs;
}

Bytes AVPairUtils::GetAVPairSequenceBytes(const KeyValuePairList& pairs) {
    ByteBuilder out;
    for (const auto& [key, value] : pairs)
        out.U16(static_cast<std::uint16_t>(key)).U16(static_cast<std::uint16_t>(value.size())).Append(value);
    out.U16(0).U16(0);
    return out.Take();
}

std::size_t AVPairUtils::GetAVPairSequenceLength(const KeyValuePairList& pairs) {
    std::size_t length = 4;
    for (const auto& p : pairs) length += 4 + p.second.size();
    return length;
}

}  // namespace rz::smb2
