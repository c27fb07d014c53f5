/*
 * Names the Jellyfin client factory, connection, source resolver, history resolver, connector and
 * item record as the template arguments of AddMediaServerPlayback, which sets up the given kind
 * with them.
 */
#include "app/sources/jellyfin/JellyfinSourceKind.h"

#include "app/sources/SourceKindParts.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/sources/jellyfin/JellyfinMediaHistoryResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"

namespace rz::app {

void AddJellyfinPlayback(SourceKind& kind) {
    AddMediaServerPlayback<JellyfinClientFactory, JellyfinConnection, JellyfinMediaSourceResolver,
                           JellyfinMediaHistoryResolver, JellyfinPlayerConnectorViewModel, jellyfin::BaseItemDto>(kind);
}

}  // namespace rz::app
