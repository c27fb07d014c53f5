#pragma once

#include <string_view>

#include "core/json/Contract.h"

namespace rz::emby {

// Logs an enumeration name that this build does not know, once per name, and accepts it as unknown (0).
bool AcceptUnknownEnumName(std::string_view name);

// How the client reads a server's replies: the Emby wire, except that an enumeration name this build does
// not know (servers add members between versions) reads as 0, which names no member, instead of failing
// the whole reply.
inline constexpr json::Contract EmbyReplyContract{.WriteNulls = false,
                                                  .EnumsAs = json::EnumWrite::Name,
                                                  .EnumsFrom = json::EnumRead::NameOrNumber,
                                                  .UnknownEnumNames = &AcceptUnknownEnumName};

}  // namespace rz::emby
