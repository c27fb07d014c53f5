#pragma once

#include <string>

#include "mpv/MpvModels.h"

namespace rz::mpv {

// One playable stream, made by a source resolver and owned by the player afterwards.
struct MpvMediaSource {
    std::string Url;    // address or local path, handed unchanged to MpvClient::PlayAsync
    std::string Id;     // identifier of the media (the player does not read it)
    std::string Title;  // display title
    MpvPlayOptions Options;
};

// Payload of MpvPlayer::trackUpdated.
struct MpvTrackUpdatedEventArgs {
    std::vector<MpvTrackInfo> Tracks;
};

}  // namespace rz::mpv
