#pragma once

#include "app/common/IServerMediaSource.h"
#include "app/common/IServerStreamDescriptions.h"
#include "mpv/IMpvMediaSourceResolver.h"
#include "mpv/MpvClient.h"

namespace rz::app {

// A source resolver as the players use it: the stream, and what a source kind adds to it.
class IPlayerSourceResolver : public mpv::IMpvMediaSourceResolver {
public:
    // The media server's lists of the item; null for sources that are no media server.
    virtual IServerMediaSource* ServerMedia() { return nullptr; }
    // The stream descriptions a media server's player connector shows; null for sources that are
    // no media server.
    virtual IServerStreamDescriptions* StreamDescriptions() { return nullptr; }
    // Readies a player's client for this resolver's streams (a stream protocol of this process);
    // called before every load, any number of times per client.
    virtual void PrepareClient(mpv::MpvClient& client) const { (void)client; }
    // True when only this process can read the source (a stream protocol registered here).
    virtual bool IsInProcessStream(const mpv::MpvMediaSource& source) const {
        (void)source;
        return false;
    }
};

}  // namespace rz::app
