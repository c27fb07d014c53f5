/*
 * Pairs the local file resolver with its connector and lets AddFilePlayback set up the kind with
 * both.
 */
#include "app/sources/local/LocalSourceKind.h"

#include "app/sources/SourceKindParts.h"
#include "app/sources/local/LocalMediaSourceResolver.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"

namespace rz::app {

void AddLocalPlayback(SourceKind& kind) {
    AddFilePlayback<LocalMediaSourceResolver, LocalPlayerConnectorViewModel>(kind);
}

}  // namespace rz::app
