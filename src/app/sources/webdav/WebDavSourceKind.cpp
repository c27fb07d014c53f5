/*
 * Gives the WebDAV source kind its playback by handing AddFilePlayback the resolver and player
 * connector types for WebDAV files.
 */
#include "app/sources/webdav/WebDavSourceKind.h"

#include "app/sources/SourceKindParts.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"

namespace rz::app {

void AddWebDavPlayback(SourceKind& kind) {
    AddFilePlayback<WebDavMediaSourceResolver, WebDavPlayerConnectorViewModel>(kind);
}

}  // namespace rz::app
