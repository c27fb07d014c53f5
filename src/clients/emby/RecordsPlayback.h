/*
 * Plain value types carry a playback from the request for its sources, through an opened live
 * stream, to the reports that follow it. PlaybackInfoResponse brings a PlaySessionId, and the live
 * stream request and the start, progress and stop reports have a member of the same name to carry
 * it on. Numbers and booleans sit in std::optional, so "not given" stays apart from zero or false;
 * the enums have no such empty state in their type and start value-initialised. The structs hold
 * values only, so keeping ids and positions consistent is up to the code that fills them.
 */
#pragma once

// Emby records: playback information, live streams and the playing, progress and stopped reports.
// Members are listed in wire order; the descriptors are in RecordsPlayback.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsLibrary.h"
#include "clients/emby/RecordsMedia.h"
#include "clients/emby/RecordsProfiles.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"

namespace rz::emby {

// Many members recur in LiveStreamRequest, but not in the same order: here
// AllowInterlacedVideoStreamCopy comes before AllowVideoStreamCopy, there it comes after. Both are
// optional booleans, so positional initialisation carried over from one struct to the other would
// swap them without a compile error. Assign by name.
struct PlaybackInfoRequest {
    json::Text Id;
    json::Text UserId;
    std::optional<std::int64_t> MaxStreamingBitrate;
    // Emby counts time in ticks of 100 nanoseconds, so a start at 90 seconds is 90 * 10,000,000 =
    // 900,000,000. The type has to be 64-bit: the int32 limit of 2,147,483,647 ticks is passed
    // after about 215 seconds.
    std::optional<std::int64_t> StartTimeTicks;
    // Zero is a value like any other here and differs from an empty optional, so test has_value()
    // rather than the number.
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    std::optional<std::int32_t> MaxAudioChannels;
    json::Text MediaSourceId;
    json::Text LiveStreamId;
    // The emby:: prefix is needed because the member bears the name of its type: inside this
    // struct, plain DeviceProfile means the member. The profile is held by value, so its complete
    // type must come from RecordsProfiles.h.
    std::optional<emby::DeviceProfile> DeviceProfile;
    // For an optional boolean, a bare if asks whether a value is present, not whether it is true:
    // a stored false still passes. Read the value after the presence check, or use value_or with a
    // chosen default.
    std::optional<bool> EnableDirectPlay;
    std::optional<bool> EnableDirectStream;
    std::optional<bool> EnableTranscoding;
    std::optional<bool> AllowInterlacedVideoStreamCopy;
    std::optional<bool> AllowVideoStreamCopy;
    std::optional<bool> AllowAudioStreamCopy;
    std::optional<bool> IsPlayback;
    std::optional<bool> AutoOpenLiveStream;
    json::Text CurrentPlaySessionId;
};

struct PlaybackInfoResponse {
    json::List<emby::MediaSourceInfo> MediaSources;
    json::Text PlaySessionId;
    // Holds the enum's zero value until something is stored, and the member alone does not tell
    // that apart from a zero that was set.
    emby::PlaybackErrorCode ErrorCode{};
};

// Id is a 64-bit number while ItemId in the reports is text, so matching a queue entry to the
// reported item takes a conversion.
struct QueueItem {
    std::optional<std::int64_t> Id;
    json::Text PlaylistItemId;
};

// Member for member the same as PlaybackProgressInfo, in types and in order, yet a separate type:
// the two do not convert into each other. To keep them alike, a change to one has to be repeated
// in the other and in both descriptors.
struct PlaybackStartInfo {
    std::optional<bool> CanSeek;
    json::List<emby::QueueItem> NowPlayingQueue;
    json::Text PlaylistItemId;
    json::Text SessionId;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    std::optional<bool> IsPaused;
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    std::optional<bool> IsMuted;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int64_t> PlaybackStartTimeTicks;
    std::optional<std::int32_t> VolumeLevel;
    std::optional<std::int32_t> Brightness;
    json::Text AspectRatio;
    emby::ProgressEvent EventName{};
    emby::PlayMethod PlayMethod{};
    emby::RepeatMode RepeatMode{};
    emby::SleepTimerMode SleepTimerMode{};
    // Set independently of SleepTimerMode, so the struct allows a mode without an end time; check
    // for presence before using it.
    std::optional<json::DateTimeOffset> SleepTimerEndTime;
    std::optional<bool> Shuffle;
    std::optional<std::int32_t> SubtitleOffset;
    std::optional<double> PlaybackRate;
    json::List<std::string> PlaylistItemIds;
    json::Text PlaySessionId;
    json::Text ItemId;
    json::Text LiveStreamId;
    json::Text MediaSourceId;
    // Holds a whole item by value beside the textual ItemId, so copying a report that has it
    // copies the item as well.
    std::optional<emby::BaseItemDto> Item;
    std::optional<std::int64_t> PositionTicks;
};

struct PlaybackProgressInfo {
    std::optional<bool> CanSeek;
    json::List<emby::QueueItem> NowPlayingQueue;
    json::Text PlaylistItemId;
    json::Text SessionId;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    std::optional<bool> IsPaused;
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    std::optional<bool> IsMuted;
    // Same unit as PositionTicks, so the share played is their quotient: 300,000,000 of
    // 1,200,000,000 is 25 percent. Convert to double first, as integer division gives 0 here, and
    // rule out an empty or zero run time.
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int64_t> PlaybackStartTimeTicks;
    std::optional<std::int32_t> VolumeLevel;
    std::optional<std::int32_t> Brightness;
    json::Text AspectRatio;
    emby::ProgressEvent EventName{};
    emby::PlayMethod PlayMethod{};
    emby::RepeatMode RepeatMode{};
    emby::SleepTimerMode SleepTimerMode{};
    std::optional<json::DateTimeOffset> SleepTimerEndTime;
    std::optional<bool> Shuffle;
    std::optional<std::int32_t> SubtitleOffset;
    std::optional<double> PlaybackRate;
    json::List<std::string> PlaylistItemIds;
    json::Text PlaySessionId;
    json::Text ItemId;
    json::Text LiveStreamId;
    json::Text MediaSourceId;
    std::optional<emby::BaseItemDto> Item;
    std::optional<std::int64_t> PositionTicks;
};

// Not just a shorter progress report: SessionId follows the playlist position instead of preceding
// it, player state such as volume and pause is absent, and IsAutomated, Failed and NextMediaType
// are added.
struct PlaybackStopInfo {
    json::List<emby::QueueItem> NowPlayingQueue;
    json::Text PlaylistItemId;
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    json::Text SessionId;
    std::optional<bool> IsAutomated;
    std::optional<bool> Failed;
    json::Text NextMediaType;
    json::Text PlaySessionId;
    json::Text ItemId;
    json::Text LiveStreamId;
    json::Text MediaSourceId;
    std::optional<emby::BaseItemDto> Item;
    std::optional<std::int64_t> PositionTicks;
};

struct LiveStreamRequest {
    json::Text OpenToken;
    json::Text UserId;
    json::Text PlaySessionId;
    std::optional<std::int64_t> MaxStreamingBitrate;
    std::optional<std::int64_t> StartTimeTicks;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    std::optional<std::int32_t> MaxAudioChannels;
    // Numeric here, whereas the reports carry ItemId as text and PlaybackInfoRequest has a textual
    // Id.
    std::optional<std::int64_t> ItemId;
    std::optional<emby::DeviceProfile> DeviceProfile;
    std::optional<bool> EnableDirectPlay;
    std::optional<bool> EnableDirectStream;
    std::optional<bool> EnableTranscoding;
    std::optional<bool> AllowVideoStreamCopy;
    std::optional<bool> AllowInterlacedVideoStreamCopy;
    std::optional<bool> AllowAudioStreamCopy;
};

// Holds one source at most, against the list in PlaybackInfoResponse; check that it is present
// before reading it.
struct LiveStreamResponse {
    std::optional<emby::MediaSourceInfo> MediaSource;
};

// These members occur in PlaybackProgressInfo with the same types, but in another order: EventName
// comes last here and ahead of the sleep timer members there.
struct ApiOnPlaybackProgress {
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    std::optional<bool> Shuffle;
    emby::SleepTimerMode SleepTimerMode{};
    std::optional<json::DateTimeOffset> SleepTimerEndTime;
    emby::ProgressEvent EventName{};
};

}  // namespace rz::emby

// These lines stand at global scope, hence the full names, and follow the structs they refer to. A
// new record needs a line here as well as a descriptor.
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackInfoRequest)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackInfoResponse)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueueItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackStartInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackProgressInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackStopInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveStreamRequest)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveStreamResponse)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiOnPlaybackProgress)
