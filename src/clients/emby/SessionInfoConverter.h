#pragma once

#include "core/json/Codec.h"

namespace rz::emby {

// The session record inside a sign-in result: nothing uses it, so an enumeration name that a newer
// server added must not make the sign-in fail. Each string that names no member is read as 0 (the
// unnamed value), however many there are, and the names are logged. Every other fault still fails the read.
extern const json::Codec LenientSessionInfoConverter;

}  // namespace rz::emby
