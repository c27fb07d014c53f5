#pragma once

#include <optional>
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
// The path libmpv opens for a local file address: a path as it stands, a file:// address without
// its scheme and with its escapes decoded. None for any other address.
std::optional<std::string> LocalFilePath(std::string_view address);
// Whether the address lies on the share `scope` (MpvPlayOptions::ShareScope). A scope with a scheme
// is an address prefix: the same scheme, host and port, a path under the scope's, and no "." or ".."
// segment (escaped ones too) that a server would climb with. Any other scope is a folder: the
// address is a local file whose real path lies under the folder's.
bool IsWithinShare(std::string_view address, std::string_view scope);
// Whether the address names a playlist by its extension (.m3u, .m3u8, .pls; query and fragment aside).
bool NamesPlaylist(std::string_view address);

// Payload of MpvPlayer::trackUpdated.
struct MpvTrackUpdatedEventArgs {
    std::vector<MpvTrackInfo> Tracks;
};

}  // namespace rz::mpv
