#pragma once

#include <cstdint>
#include <string>

namespace google::protobuf {
class Message;
}

namespace rz::bilibili {

// Value semantics for any generated Bilibili message, read through reflection.
//
// Equal: same message type and every field equal in declaration order. Floats and doubles compare by
// bit pattern (0.0 differs from -0.0, a NaN equals a NaN with the same bits); an absent message field
// differs from a present empty one; maps compare by key whatever their order; unknown fields compare
// per field number (numbers in first-met order, per number the varint, fixed32, fixed64,
// length-delimited and group values in order), so the runtime's interleaving of numbers does not count.
bool MessageEquals(const google::protobuf::Message& a, const google::protobuf::Message& b);

// A 32-bit hash that starts at 1 and folds in every field that is not at its default; equal messages
// hash alike. A new message hashes to 1. Text hashes may change from one run to the next: never store
// or send a hash.
std::int32_t MessageHash(const google::protobuf::Message& message);

// One line of JSON in the proto3 mapping, for logs only: fields that are set, under their JSON names,
// in field-number order; int64 quoted; enums by name, unknown ones by number; bytes in Base64; "NaN",
// "Infinity", "-Infinity"; map entries in key order. A google.protobuf.Any is written as its
// "@type" and "@value" (Base64) without resolving the type, so the text never fails.
std::string MessageText(const google::protobuf::Message& message);

} // namespace rz::bilibili
