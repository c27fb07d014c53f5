#pragma once

#include <optional>
#include <string>

#include "fileshare/smb2/AVPairUtils.h"
#include "fileshare/smb2/NegotiateMessage.h"

namespace rz::smb2 {

struct ChallengeMessage {
    std::string Signature;
    std::uint32_t MessageType = 2;
    std::string TargetName;
    std::uint32_t NegotiateFlags = 0;
    Bytes ServerChallenge;  // 8 bytes
    KeyValuePairList TargetInfo;
    std::optional<NTLMVersion> Version;
    // std::out_of_range when a field runs past the end.
    explicit ChallengeMessage(ByteSpan buffer);
    ChallengeMessage() = default;
    Bytes GetBytes() const;  // for test peers
};

}  // namespace rz::smb2
