#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// Fills the playback parts of the kind of SMB shares.
void AddSmbPlayback(SourceKind& kind);

}  // namespace rz::app
