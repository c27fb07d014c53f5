#pragma once

#include "core/json/Codec.h"

namespace rz::emby {

// The session record inside a sign-in result: nothing uses it, so an enumeration name that a newer
// server added must not make the sign-in fail. Read strictly first; each string that names no member
// is then read as 0 (the unnamed value) and its path is logged. Every other fault still fails the read.
extern const json::Codec LenientSessionInfoConverter;

}  // namespace rz::emby
