#pragma once

#include <string>
#include <string_view>

#include "mpv/MpvModels.h"

namespace rz::mpv {

// One playable stream, made by a source resolver and owned by the player afterwards.
struct MpvMediaSource {
    std::string Url;    // address or local path, handed unchanged to MpvClient::PlayAsync
    std::string Id;     // identifier of the media (the player does not read it)
    std::string Title;  // display title
    MpvPlayOptions Options;
};

// Whether an address a peer gave (a media server's stream or .strm path, a drive's download link)
// may be opened: a network stream with a host (http, https, rtsp, rtmp, mms, udp, rtp, srt). Never
// a local path nor file://, av://, lavfi://, edl://, memory://, fd:// and the like, which read the
// user's files or make the input from the address itself.
bool IsPeerStreamAddress(std::string_view address);
// Throws MpvException (MpvError::RefusedAddress) unless IsPeerStreamAddress; the message names
// the scheme only, the address may carry a token.
void RequirePeerStreamAddress(std::string_view address);

// Whether libmpv reads the address as a file of this machine: a path (no "scheme://" before it, not
// "-" for standard input) or a file:// address. Such a file plays local bytes only: MpvClient and the
// external mpv keep whatever it names (playlists, HLS, concatenations, EDL, SDP) to local files.
bool IsLocalFileAddress(std::string_view address);

// Payload of MpvPlayer::trackUpdated.
struct MpvTrackUpdatedEventArgs {
    std::vector<MpvTrackInfo> Tracks;
};

}  // namespace rz::mpv
