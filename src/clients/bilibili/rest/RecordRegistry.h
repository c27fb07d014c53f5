#pragma once

// The registries of the two Bilibili REST contracts: every record and envelope by name, for callers that
// know a type only by name. Envelopes are named with their payload folded in: "BiliDataResponsePgcDetailResponse",
// "BiliDataResponseListPartitionVideo", "BiliResultResponsePlayerInformation", "BiliDataResponseBoolean".

#include <span>
#include <string_view>

#include "core/json/Codec.h"

namespace rz::bilibili {

struct RecordEntry {
    std::string_view Name;
    const json::Codec* Codec;
};

namespace media {
std::span<const RecordEntry> AllRecords();
std::span<const RecordEntry> AllEnvelopes();
// A record or envelope of the media contract, or nullptr.
const json::Codec* FindCodec(std::string_view name);
}  // namespace media

namespace user {
std::span<const RecordEntry> AllRecords();
std::span<const RecordEntry> AllEnvelopes();
// A record or envelope of the user contract, or nullptr.
const json::Codec* FindCodec(std::string_view name);
}  // namespace user

}  // namespace rz::bilibili
