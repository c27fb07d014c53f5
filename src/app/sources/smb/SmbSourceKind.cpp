/*
 * Pairs the SMB resolver with its connector and lets AddFilePlayback set up the kind with both.
 */
#include "app/sources/smb/SmbSourceKind.h"

#include "app/sources/SourceKindParts.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"

namespace rz::app {

void AddSmbPlayback(SourceKind& kind) {
    AddFilePlayback<SmbMediaSourceResolver, SmbPlayerConnectorViewModel>(kind);
}

}  // namespace rz::app
