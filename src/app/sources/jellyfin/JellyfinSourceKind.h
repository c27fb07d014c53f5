#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of Jellyfin servers.
void AddJellyfinPlayback(SourceKind& kind);

}  // namespace rz::app
