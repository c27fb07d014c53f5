#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of local folders.
void AddLocalPlayback(SourceKind& kind);

}  // namespace rz::app
