#pragma once

#include <cstdint>
#include <string>

#include "core/EnumNames.h"
#include "core/Result.h"

namespace rz::mpv {

// libmpv's error codes (-1 to -20); -101 and -102 come from our own log-message mapping, -103 from
// the library's loader (MpvLibrary.h).
enum class MpvError : std::int32_t {
    Success = 0,
    EventQueueFull = -1,
    Nomem = -2,
    Uninitialized = -3,
    InvalidParameter = -4,
    OptionNotFound = -5,
    OptionFormat = -6,
    OptionError = -7,
    PropertyNotFound = -8,
    PropertyFormat = -9,
    PropertyUnavailable = -10,
    PropertyError = -11,
    Command = -12,
    LoadingFailed = -13,
    AoInitFailed = -14,
    VoInitFailed = -15,
    NothingToPlay = -16,
    UnknownFormat = -17,
    Unsupported = -18,
    NotImplemented = -19,
    Generic = -20,
    BluRayInitFailed = -101,
    DvdInitFailed = -102,
    LibraryUnavailable = -103,
    // A peer's address that the player does not open (a local file, a protocol of libmpv's own).
    RefusedAddress = -104,
    // A playlist the client does not follow (MpvClient, "playlists"): one naming what its kind of
    // file may not open, one that names itself or a playlist holding it, one of too many entries or
    // nested too deep.
    RefusedPlaylistEntry = -105,
    PlaylistNamesItself = -106,
    PlaylistTooLong = -107,
    PlaylistTooDeep = -108,
};

enum class MpvEventId : std::int32_t {
    None = 0,
    Shutdown = 1,
    LogMessage = 2,
    GetPropertyReply = 3,
    SetPropertyReply = 4,
    CommandReply = 5,
    StartFile = 6,
    EndFile = 7,
    FileLoaded = 8,
    Idle = 11,
    Tick = 14,
    ClientMessage = 16,
    VideoReconfig = 17,
    AudioReconfig = 18,
    Seek = 20,
    PlaybackRestart = 21,
    PropertyChange = 22,
    QueueOverflow = 24,
    Hook = 25,
};

enum class MpvLogLevel : std::int32_t {
    None = 0,
    Fatal = 10,
    Error = 20,
    Warn = 30,
    Info = 40,
    V = 50,
    Debug = 60,
    Trace = 70,
};

// The word libmpv expects for a log level ("no" ... "trace"); other values fail.
core::Result<std::string> ToMpvLogLevelString(MpvLogLevel level);

enum class MpvPlayerState : std::int32_t { Idle = 0, Playing = 1, Paused = 2, Buffering = 3, Seeking = 4, End = 5 };

enum class MpvTrackType : std::int32_t { Unknown = 0, Video = 1, Audio = 2, Subtitle = 3 };

enum class MpvClientNotifyType : std::int32_t {
    PlayerState = 0,
    Volume = 1,
    Speed = 2,
    CacheSpeed = 3,
    Duration = 4,
    Position = 5,
    FullScreen = 6,
    CompactOverlay = 7,
    Metadata = 8,
    TrackListChanged = 9,
    PlaybackRestart = 10,
    Seek = 11,  // libmpv started a seek (the user's, or one of its own)
};

enum class PlayerOperationMode : std::int32_t { CPlayer = 0, PseudoGui = 1 };

// Libmpv draws into our render context (the Qt Quick video item).
enum class VideoOutputType : std::int32_t { Null = 0, Gpu = 1, GpuNext = 2, Direct3D = 3, Sdl = 4, Libmpv = 5 };

enum class GpuContextType : std::int32_t { Auto = 0, Win = 1, WinVk = 2, Angle = 3, DxInterop = 4, D3D11 = 5 };

enum class HardwareDecodeType : std::int32_t {
    No = 0,
    Auto = 1,
    AutoUnsafe = 2,
    D3D11Va = 3,
    D3D11VaCopy = 4,
    Nvdec = 5,
    NvdecCopy = 6,
    Vulkan = 7,
    VulkanCopy = 8,
    Dxva2 = 9,
    Dxva2Copy = 10,
    Vaapi = 11,
    VaapiCopy = 12,
};

enum class AudioChannelLayoutType : std::int32_t { Auto = 0, Stereo = 1, Mono = 2, Custom = 3 };

enum class AutoCreatePlaylistKind : std::int32_t { No = 0, Filter = 1, Same = 2 };

enum class HrSeekType : std::int32_t { No = 0, Absolute = 1, Default = 2, Yes = 3 };

}  // namespace rz::mpv

RZ_ENUM_NAMES(rz::mpv::MpvError, Success, EventQueueFull, Nomem, Uninitialized, InvalidParameter, OptionNotFound,
              OptionFormat, OptionError, PropertyNotFound, PropertyFormat, PropertyUnavailable, PropertyError, Command,
              LoadingFailed, AoInitFailed, VoInitFailed, NothingToPlay, UnknownFormat, Unsupported, NotImplemented,
              Generic, BluRayInitFailed, DvdInitFailed, LibraryUnavailable, RefusedAddress,
              RefusedPlaylistEntry, PlaylistNamesItself, PlaylistTooLong, PlaylistTooDeep)
RZ_ENUM_NAMES(rz::mpv::MpvEventId, None, Shutdown, LogMessage, GetPropertyReply, SetPropertyReply, CommandReply,
              StartFile, EndFile, FileLoaded, Idle, Tick, ClientMessage, VideoReconfig, AudioReconfig, Seek,
              PlaybackRestart, PropertyChange, QueueOverflow, Hook)
RZ_ENUM_NAMES(rz::mpv::MpvLogLevel, None, Fatal, Error, Warn, Info, V, Debug, Trace)
RZ_ENUM_NAMES(rz::mpv::MpvPlayerState, Idle, Playing, Paused, Buffering, Seeking, End)
RZ_ENUM_NAMES(rz::mpv::MpvTrackType, Unknown, Video, Audio, Subtitle)
RZ_ENUM_NAMES(rz::mpv::MpvClientNotifyType, PlayerState, Volume, Speed, CacheSpeed, Duration, Position, FullScreen,
              CompactOverlay, Metadata, TrackListChanged, PlaybackRestart, Seek)
RZ_ENUM_NAMES(rz::mpv::VideoOutputType, Null, Gpu, GpuNext, Direct3D, Sdl, Libmpv)
RZ_ENUM_NAMES(rz::mpv::GpuContextType, Auto, Win, WinVk, Angle, DxInterop, D3D11)
RZ_ENUM_NAMES(rz::mpv::HardwareDecodeType, No, Auto, AutoUnsafe, D3D11Va, D3D11VaCopy, Nvdec, NvdecCopy, Vulkan,
              VulkanCopy, Dxva2, Dxva2Copy, Vaapi, VaapiCopy)
RZ_ENUM_NAMES(rz::mpv::HrSeekType, No, Absolute, Default, Yes)
RZ_ENUM_NAMES(rz::mpv::AutoCreatePlaylistKind, No, Filter, Same)
