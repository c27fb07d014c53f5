#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of the 115 drive.
void AddOneOneFivePlayback(SourceKind& kind);

}  // namespace rz::app
