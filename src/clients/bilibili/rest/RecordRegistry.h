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

// The records and envelopes of one contract.
struct RecordRegistry {
    std::span<const RecordEntry> Records;
    std::span<const RecordEntry> Envelopes;

    // A record or envelope by name, or nullptr.
    const json::Codec* Find(std::string_view name) const;
};

namespace media {
const RecordRegistry& Registry();
}  // namespace media

namespace user {
const RecordRegistry& Registry();
}  // namespace user

}  // namespace rz::bilibili
