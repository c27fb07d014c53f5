/*
 * Plain data records for asking the server how an item can be played and for reading its answer. A
 * PlaybackInfoDto goes out with the player's DeviceProfile inside; a PlaybackInfoResponse comes
 * back with the media sources, each holding its own streams. Members are optional, so a value the
 * server left out stays distinct from 0, false or an empty list. The RZ_RECORD lists at the end
 * tie the structs to the JSON codec and must be kept in step with them.
 */
#pragma once

// Media sources, streams and the playback-information exchange of the Jellyfin server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/jellyfin/JellyfinContract.h"
#include "clients/jellyfin/JellyfinEnums.h"
#include "core/json/Record.h"

namespace rz::jellyfin {

// One stream (video, audio, subtitle, ...) of a media source.
struct MediaStream {
    json::Text Codec;
    json::Text Language;
    json::Text ColorSpace;
    std::optional<std::int32_t> DvProfile;
    json::Text Title;
    json::Text DisplayTitle;
    json::Text ChannelLayout;
    std::optional<std::int32_t> BitRate;
    std::optional<std::int32_t> BitDepth;
    std::optional<std::int32_t> Channels;
    std::optional<std::int32_t> SampleRate;
    std::optional<bool> IsDefault;
    std::optional<bool> IsForced;
    std::optional<bool> IsHearingImpaired;
    std::optional<std::int32_t> Height;
    std::optional<std::int32_t> Width;
    std::optional<float> AverageFrameRate;
    json::Text Profile;
    std::optional<MediaStreamType> Type;
    json::Text AspectRatio;
    // The stream's number within its source, the kind of value that AudioStreamIndex and
    // SubtitleStreamIndex of PlaybackInfoDto carry.
    std::optional<std::int32_t> Index;
    std::optional<bool> IsExternal;
    std::optional<bool> IsExternalUrl;
    json::Text Path;
    json::Text PixelFormat;
    std::optional<double> Level;
};

// One playable version of an item.
struct MediaSourceInfo {
    json::Text Id;
    json::Text Path;
    json::Text Container;
    // Needs 64 bits: a 3 GB file already exceeds the int32 maximum of 2147483647.
    std::optional<std::int64_t> Size;
    json::Text Name;
    std::optional<std::vector<MediaStream>> MediaStreams;
    // Spelled unlike BitRate in MediaStream. RZ_FIELD gets no separate JSON name here, so
    // respelling the member would change the name it is matched by.
    std::optional<std::int32_t> Bitrate;
    // Header name to value, to be sent with the stream request.
    std::optional<json::StringMap> RequiredHttpHeaders;
};

struct PlaybackInfoResponse {
    std::optional<std::vector<MediaSourceInfo>> MediaSources;
    // The id to repeat in the PlaySessionId of the start, progress and stop reports, so that they
    // belong to this playback.
    json::Text PlaySessionId;
};

// Holds a type alone, with no container or codec to narrow it.
struct DirectPlayProfile {
    std::optional<DlnaProfileType> Type;
};

struct DeviceProfile {
    std::optional<std::int32_t> MaxStaticMusicBitrate;
    std::optional<std::int32_t> MaxStreamingBitrate;
    std::optional<std::int32_t> MusicStreamingTranscodingBitrate;
    std::optional<std::vector<DirectPlayProfile>> DirectPlayProfiles;
};

// The body of the playback-information request; members without a value are not sent.
struct PlaybackInfoDto {
    OptionalGuid UserId;
    std::optional<bool> EnableDirectPlay;
    std::optional<bool> EnableDirectStream;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    // The type is written with its namespace because the member has the same name and hides it
    // inside the struct.
    std::optional<jellyfin::DeviceProfile> DeviceProfile;
};

// The profile the player announces: direct play of video and audio, 200 Mbit/s limits.
DeviceProfile DirectPlayDeviceProfile();

}  // namespace rz::jellyfin

// A new member needs its entry here as well as in the struct.
RZ_RECORD(rz::jellyfin::MediaStream, RZ_FIELD(Codec), RZ_FIELD(Language), RZ_FIELD(ColorSpace), RZ_FIELD(DvProfile),
          RZ_FIELD(Title), RZ_FIELD(DisplayTitle), RZ_FIELD(ChannelLayout), RZ_FIELD(BitRate), RZ_FIELD(BitDepth),
          RZ_FIELD(Channels), RZ_FIELD(SampleRate), RZ_FIELD(IsDefault), RZ_FIELD(IsForced),
          RZ_FIELD(IsHearingImpaired), RZ_FIELD(Height), RZ_FIELD(Width), RZ_FIELD(AverageFrameRate),
          RZ_FIELD(Profile), RZ_FIELD(Type), RZ_FIELD(AspectRatio), RZ_FIELD(Index), RZ_FIELD(IsExternal),
          RZ_FIELD(IsExternalUrl), RZ_FIELD(Path), RZ_FIELD(PixelFormat), RZ_FIELD(Level))
RZ_RECORD(rz::jellyfin::MediaSourceInfo, RZ_FIELD(Id), RZ_FIELD(Path), RZ_FIELD(Container), RZ_FIELD(Size),
          RZ_FIELD(Name), RZ_FIELD(MediaStreams), RZ_FIELD(Bitrate), RZ_FIELD(RequiredHttpHeaders))
RZ_RECORD(rz::jellyfin::PlaybackInfoResponse, RZ_FIELD(MediaSources), RZ_FIELD(PlaySessionId))
RZ_RECORD(rz::jellyfin::DirectPlayProfile, RZ_FIELD(Type))
RZ_RECORD(rz::jellyfin::DeviceProfile, RZ_FIELD(MaxStaticMusicBitrate), RZ_FIELD(MaxStreamingBitrate),
          RZ_FIELD(MusicStreamingTranscodingBitrate), RZ_FIELD(DirectPlayProfiles))
RZ_RECORD(rz::jellyfin::PlaybackInfoDto, RZ_FIELD(UserId, rz::jellyfin::GuidConverter), RZ_FIELD(EnableDirectPlay),
          RZ_FIELD(EnableDirectStream), RZ_FIELD(AudioStreamIndex), RZ_FIELD(SubtitleStreamIndex),
          RZ_FIELD(DeviceProfile))
