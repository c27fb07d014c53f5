/*
 * A session is described by nested values: SessionSessionInfo holds the player state, the item
 * being played and the transcoding details, and the last of these holds CPU figures, process
 * statistics and the steps of the pipelines. Those three main parts are optional, so check for
 * presence before reaching inside. Helper records are defined ahead of their holders, because a
 * std::optional member needs the complete type.
 */
#pragma once

// Emby records: sessions, their player state and transcoding.
// Members are listed in wire order; the descriptors are in RecordsSessions.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsLibrary.h"
#include "clients/emby/RecordsMedia.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"

namespace rz::emby {

struct PlayerStateInfo {
    std::optional<std::int64_t> PositionTicks;
    std::optional<bool> CanSeek;
    std::optional<bool> IsPaused;
    std::optional<bool> IsMuted;
    std::optional<std::int32_t> VolumeLevel;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    json::Text MediaSourceId;
    // Independent of MediaSourceId: the id may be set while this is empty, so the presence of one
    // says nothing about the other.
    std::optional<emby::MediaSourceInfo> MediaSource;
    emby::PlayMethod PlayMethod{};
    emby::RepeatMode RepeatMode{};
    emby::SleepTimerMode SleepTimerMode{};
    std::optional<json::DateTimeOffset> SleepTimerEndTime;
    std::optional<std::int32_t> SubtitleOffset;
    std::optional<bool> Shuffle;
    std::optional<double> PlaybackRate;
};

struct SessionUserInfo {
    json::Text UserId;
    json::Text UserName;
    // A numeric id beside the textual UserId. They are separate values, so neither can stand in
    // for the other.
    std::optional<std::int64_t> UserInternalId;
};

struct ProcessRunMetricsProcessMetricPoint {
    // Text, not json::DateTimeOffset like the sleep timer and last activity times, so it has to be
    // parsed before it can be compared or subtracted.
    json::Text Time;
    std::optional<double> CpuPercent;
    std::optional<double> VirtualMemory;
    std::optional<double> WorkingSet;
};

struct ProcessRunMetricsProcessStatistics {
    std::optional<double> CurrentCpu;
    std::optional<double> AverageCpu;
    std::optional<double> CurrentVirtualMemory;
    std::optional<double> CurrentWorkingSet;
    json::List<emby::ProcessRunMetricsProcessMetricPoint> Metrics;
};

// Serves for steps of the video pipeline and of the subtitle pipelines in TranscodingInfo.
// StepType and StepTypeName are separate members, so code that sets one has to set the other to
// keep them in agreement.
struct TranscodingVpStepInfo {
    emby::TranscodingVpStepTypes StepType{};
    json::Text StepTypeName;
    json::Text HardwareContextName;
    std::optional<bool> IsHardwareContext;
    json::Text Name;
    json::Text _Short;
    json::Text FfmpegName;
    json::Text FfmpegDescription;
    json::Text FfmpegOptions;
    json::Text Param;
    json::Text ParamShort;
};

// A pair with the member names of .NET's Tuple. Either half can be empty, so check both before
// computing with them.
struct TupleDoubleDouble {
    std::optional<double> Item1;
    std::optional<double> Item2;
};

struct TranscodingInfo {
    json::Text AudioCodec;
    json::Text VideoCodec;
    json::Text SubProtocol;
    json::Text Container;
    std::optional<bool> IsVideoDirect;
    std::optional<bool> IsAudioDirect;
    // Ends at 2,147,483,647, while MaxStreamingBitrate in the device profile is 64-bit; compare
    // the two in the wider type.
    std::optional<std::int32_t> Bitrate;
    std::optional<std::int32_t> AudioBitrate;
    std::optional<std::int32_t> VideoBitrate;
    // Single precision keeps about seven digits, and a rate such as 23.976 is not stored exactly,
    // so compare with a tolerance instead of for equality.
    std::optional<float> Framerate;
    std::optional<double> CompletionPercentage;
    // A double, while PositionTicks in PlayerStateInfo is a 64-bit integer. Whole ticks stay exact
    // up to 2^53, which at 10,000,000 a second is over 28 years, but fractions are possible, so
    // decide on rounding before converting.
    std::optional<double> TranscodingPositionTicks;
    std::optional<double> TranscodingStartPositionTicks;
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    std::optional<std::int32_t> AudioChannels;
    // An empty optional and a present but empty vector are different states: no list was given, or
    // a list without reasons was.
    std::optional<std::vector<emby::TranscodeReason>> TranscodeReasons;
    std::optional<double> CurrentCpuUsage;
    std::optional<double> AverageCpuUsage;
    json::List<emby::TupleDoubleDouble> CpuHistory;
    std::optional<emby::ProcessRunMetricsProcessStatistics> ProcessStatistics;
    std::optional<std::int32_t> CurrentThrottle;
    json::Text VideoDecoder;
    std::optional<bool> VideoDecoderIsHardware;
    json::Text VideoDecoderMediaType;
    json::Text VideoDecoderHwAccel;
    json::Text VideoEncoder;
    std::optional<bool> VideoEncoderIsHardware;
    json::Text VideoEncoderMediaType;
    json::Text VideoEncoderHwAccel;
    json::List<emby::TranscodingVpStepInfo> VideoPipelineInfo;
    // Two levels of lists inside the optional: the vector has one entry per pipeline, and each
    // entry is that pipeline's steps. Two pipelines of 3 and 1 steps give an outer size of 2, not
    // 4.
    std::optional<std::vector<json::List<emby::TranscodingVpStepInfo>>> SubtitlePipelineInfos;
};

struct SessionSessionInfo {
    std::optional<emby::PlayerStateInfo> PlayState;
    json::List<emby::SessionUserInfo> AdditionalUsers;
    json::Text RemoteEndPoint;
    json::Text Protocol;
    json::List<std::string> PlayableMediaTypes;
    json::Text PlaylistItemId;
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    json::Text Id;
    json::Text ServerId;
    json::Text UserId;
    json::Text UserName;
    json::Text UserPrimaryImageTag;
    json::Text _Client;
    std::optional<json::DateTimeOffset> LastActivityDate;
    json::Text DeviceName;
    json::Text DeviceType;
    std::optional<emby::BaseItemDto> NowPlayingItem;
    // A number, unlike the textual DeviceId after it; the two are not interchangeable.
    std::optional<std::int64_t> InternalDeviceId;
    json::Text DeviceId;
    json::Text ApplicationVersion;
    json::Text AppIconUrl;
    json::List<std::string> SupportedCommands;
    // Needs the emby:: prefix, since the member has the name of its type. Being optional, it keeps
    // "no transcoding details" apart from details whose members are all empty.
    std::optional<emby::TranscodingInfo> TranscodingInfo;
    std::optional<bool> SupportsRemoteControl;
};

}  // namespace rz::emby

// Each line names a struct defined above by its full name; a new helper record needs its own line
// even when it is used only inside another record.
RZ_EMBY_DECLARE_RECORD(rz::emby::PlayerStateInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SessionUserInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProcessRunMetricsProcessMetricPoint)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProcessRunMetricsProcessStatistics)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingVpStepInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::TupleDoubleDouble)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SessionSessionInfo)
