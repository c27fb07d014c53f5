#pragma once

#include "app/common/SourceKind.h"

namespace rz::app {

// The servers area's parts of a media server kind: its shared client, its media server and the
// variant of OnlineUtil's operations it runs.
void AddEmbyServer(SourceKind& kind);
void AddJellyfinServer(SourceKind& kind);

}  // namespace rz::app
