#pragma once

// The kinds of media source a configuration connects to. The values are stored and exchanged in
// packages: never renumber them.
#include "core/EnumNames.h"

namespace rz::core {

enum class ConnectorType { Local = 0, WebDav = 1, Smb = 2, Emby = 3, Jellyfin = 4, BiliBili = 5, OneOneFive = 6 };

}  // namespace rz::core

RZ_ENUM_NAMES(rz::core::ConnectorType, Local, WebDav, Smb, Emby, Jellyfin, BiliBili, OneOneFive)
