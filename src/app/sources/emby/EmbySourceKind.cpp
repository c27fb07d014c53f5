/*
 * Names the Emby client factory, connection, resolvers, view model and item record as the types
 * with which the shared media-server template fills a source kind's playback parts.
 */
#include "app/sources/emby/EmbySourceKind.h"

#include "app/sources/SourceKindParts.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/sources/emby/EmbyMediaHistoryResolver.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"

namespace rz::app {

void AddEmbyPlayback(SourceKind& kind) {
    AddMediaServerPlayback<EmbyClientFactory, EmbyConnection, EmbyMediaSourceResolver, EmbyMediaHistoryResolver,
                           EmbyPlayerConnectorViewModel, emby::BaseItemDto>(kind);
}

}  // namespace rz::app
