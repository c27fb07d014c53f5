#pragma once

#include <utility>
#include <vector>

#include "fileshare/smb2/ByteUtils.h"

namespace rz::smb2 {

enum class AVPairKey : std::uint16_t {
    EOL = 0,
    NbComputerName = 1,
    NbDomainName = 2,
    DnsComputerName = 3,
    DnsDomainName = 4,
    DnsTreeName = 5,
    Flags = 6,
    Timestamp = 7,
    SingleHost = 8,
    TargetName = 9,
    ChannelBindings = 10,
};

using KeyValuePairList = std::vector<std::pair<AVPairKey, Bytes>>;

struct AVPairUtils {
    // Reads pairs up to the EOL pair (not stored); std::out_of_range when a pair runs past the end.
    static KeyValuePairList ReadAVPairSequence(ByteSpan buffer, std::size_t offset);
    static Bytes GetAVPairSequenceBytes(const KeyValuePairList& pairs);
    static std::size_t GetAVPairSequenceLength(const KeyValuePairList& pairs);
};

}  // namespace rz::smb2
