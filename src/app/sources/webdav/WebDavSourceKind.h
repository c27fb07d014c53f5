#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of WebDAV servers.
void AddWebDavPlayback(SourceKind& kind);

}  // namespace rz::app
