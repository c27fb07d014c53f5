#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of Emby servers.
void AddEmbyPlayback(SourceKind& kind);

}  // namespace rz::app
