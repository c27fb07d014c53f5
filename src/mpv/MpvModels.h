#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "mpv/MpvEnums.h"

namespace rz::mpv {

// Options applied before libmpv is initialised.
struct MpvInitializeOptions {
    std::optional<bool> Config;  // "config"
    std::string ConfigDir;       // "config-dir"
    std::string InputConf;       // "input-conf"
    std::optional<bool> LoadScripts;  // "load-scripts"
    std::string Script;          // "script"
    std::optional<PlayerOperationMode> OperationMode;  // "player-operation-mode"
    std::optional<bool> OsdConsole;  // "load-osd-console": libmpv's console script
    std::string AudioOutput;     // "ao" (tests and benchmarks use "null")
    std::string HardwareDecodeInterop;  // "gpu-hwdec-interop" (tests without a GPU use "no")
};

// How far the demuxer buffers ahead: at most MaxBytes ("300MiB") and ReadaheadSeconds of media.
struct MpvDemuxerCache {
    std::string MaxBytes;
    std::int32_t ReadaheadSeconds = 0;
    bool operator==(const MpvDemuxerCache&) const = default;
};

// The sign-in of the played address's own origin. libmpv's HTTP fields go along when a redirect
// leads to another host, so these travel as forms FFmpeg keeps to that origin: the user and password
// in the address (sent at once and to the origin's challenge, dropped on a move to a new address)
// and cookies bound to the address's host and port.
struct MpvOriginSignIn {
    std::string UserName;
    std::string Password;
    std::vector<std::pair<std::string, std::string>> Cookies;  // name, value
    bool operator==(const MpvOriginSignIn&) const = default;
};

// Per-load options of MpvClient::PlayAsync.
struct MpvPlayOptions {
    std::string DiscKind;  // "bd" (any case) or "dvd" for disc images
    std::optional<std::vector<std::pair<std::string, std::string>>> HttpHeaders;  // name, value; in order
    std::optional<MpvOriginSignIn> SignIn;
    std::string UserAgent;
    std::string Title;
    std::vector<std::string> SubtitleFiles;
    std::vector<std::string> AudioFiles;
    std::optional<std::int64_t> WindowHandle;  // not used on Linux: video goes through the render API
    std::optional<double> StartPosition;
    std::optional<double> Volume;
    std::optional<double> Speed;
    std::optional<bool> Cookies;
    std::optional<bool> Ytdl;
    // For this load only; none keeps libmpv's own buffer (none ahead of a local file beyond a second).
    std::optional<MpvDemuxerCache> Cache;
    // The file lies on a share (WebDAV, SMB): the address (or, for a mounted share, the folder) of
    // the share, to which a playlist the file turns out to be keeps its entries. See MpvClient.
    std::string ShareScope;
};

struct MpvTrackInfo {
    std::int32_t Id = -1;
    std::string Title;
    std::string Language;
    std::string Codec;
    MpvTrackType Type = MpvTrackType::Unknown;
    bool IsSelected = false;

    // Tracks are the same track when their ids are equal.
    bool operator==(const MpvTrackInfo& other) const { return Id == other.Id; }
};

struct MpvChapterInfo {
    std::string Title;
    double Time = 0;
};

struct MpvClientNotifyEventArgs {
    using ValueType =
        std::variant<std::monostate, MpvPlayerState, double, std::int64_t, bool, std::map<std::string, std::string>>;
    MpvClientNotifyType Type = MpvClientNotifyType::PlayerState;
    ValueType Value;
};

// What a stream of a registered protocol tells about its peer.
enum class MpvStreamStatus {
    Reading,  // bytes came (the first read of a stream, or the first after waiting)
    Waiting,  // the peer went away; the stream tries to reach it again and the read waits
    Lost,     // the stream gave up: its reads fail until the file is opened again
};

struct MpvStreamStatusEventArgs {
    std::string Scheme;
    MpvStreamStatus Status = MpvStreamStatus::Reading;
};

struct MpvSeekableRange {
    double Start = 0;
    double End = 0;
};

struct MpvCacheStateEventArgs {
    std::vector<MpvSeekableRange> SeekableRanges;
    std::int64_t ForwardBytes = 0;
    std::int64_t FileCacheBytes = 0;
    bool IsBofCached = false;
    bool IsEofCached = false;
};

}  // namespace rz::mpv

template <>
struct std::hash<rz::mpv::MpvTrackInfo> {
    std::size_t operator()(const rz::mpv::MpvTrackInfo& track) const noexcept {
        return std::hash<std::int32_t>()(track.Id);
    }
};
