#pragma once

// Emby records: the media sources of an item, their streams and chapters.
// Members are listed in wire order; the descriptors are in RecordsMedia.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct ChapterInfo {
    std::optional<std::int64_t> StartPositionTicks;
    json::Text Name;
    json::Text ImageTag;
    emby::MarkerType MarkerType{};
    std::optional<std::int32_t> ChapterIndex;
};

struct MediaStream {
    json::Text Codec;
    json::Text CodecTag;
    json::Text Language;
    json::Text ColorTransfer;
    json::Text ColorPrimaries;
    json::Text ColorSpace;
    json::Text Comment;
    std::optional<std::int64_t> StreamStartTimeTicks;
    json::Text TimeBase;
    json::Text Title;
    json::Text Extradata;
    json::Text VideoRange;
    json::Text DisplayTitle;
    json::Text DisplayLanguage;
    json::Text NalLengthSize;
    std::optional<bool> IsInterlaced;
    std::optional<bool> IsAVC;
    json::Text ChannelLayout;
    std::optional<std::int32_t> BitRate;
    std::optional<std::int32_t> BitDepth;
    std::optional<std::int32_t> RefFrames;
    std::optional<std::int32_t> Rotation;
    std::optional<std::int32_t> Channels;
    std::optional<std::int32_t> SampleRate;
    std::optional<bool> IsDefault;
    std::optional<bool> IsForced;
    std::optional<bool> IsHearingImpaired;
    std::optional<std::int32_t> Height;
    std::optional<std::int32_t> Width;
    std::optional<float> AverageFrameRate;
    std::optional<float> RealFrameRate;
    json::Text Profile;
    emby::MediaStreamType Type{};
    json::Text AspectRatio;
    std::optional<std::int32_t> Index;
    std::optional<bool> IsExternal;
    emby::SubtitleDeliveryMethod DeliveryMethod{};
    json::Text DeliveryUrl;
    std::optional<bool> IsExternalUrl;
    std::optional<bool> IsTextSubtitleStream;
    std::optional<bool> SupportsExternalStream;
    json::Text Path;
    emby::MediaProtocol Protocol{};
    json::Text PixelFormat;
    std::optional<double> Level;
    std::optional<bool> IsAnamorphic;
    emby::ExtendedVideoTypes ExtendedVideoType{};
    emby::ExtendedVideoSubTypes ExtendedVideoSubType{};
    json::Text ExtendedVideoSubTypeDescription;
    json::Text ItemId;
    json::Text ServerId;
    std::optional<std::int32_t> AttachmentSize;
    json::Text MimeType;
    emby::SubtitleLocationType SubtitleLocationType{};
};

struct MediaSourceInfo {
    json::List<emby::ChapterInfo> Chapters;
    emby::MediaProtocol Protocol{};
    json::Text Id;
    json::Text Path;
    json::Text EncoderPath;
    emby::MediaProtocol EncoderProtocol{};
    emby::MediaSourceType Type{};
    json::Text ProbePath;
    emby::MediaProtocol ProbeProtocol{};
    json::Text Container;
    std::optional<std::int64_t> Size;
    json::Text Name;
    json::Text SortName;
    std::optional<bool> IsRemote;
    std::optional<bool> HasMixedProtocols;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int64_t> ContainerStartTimeTicks;
    std::optional<bool> SupportsTranscoding;
    std::optional<std::int32_t> TrancodeLiveStartIndex;
    std::optional<json::DateTimeOffset> WallClockStart;
    std::optional<bool> SupportsDirectStream;
    std::optional<bool> SupportsDirectPlay;
    std::optional<bool> IsInfiniteStream;
    std::optional<bool> RequiresOpening;
    json::Text OpenToken;
    std::optional<bool> RequiresClosing;
    json::Text LiveStreamId;
    std::optional<std::int32_t> BufferMs;
    std::optional<bool> RequiresLooping;
    std::optional<bool> SupportsProbing;
    emby::Video3DFormat Video3DFormat{};
    json::List<emby::MediaStream> MediaStreams;
    json::List<std::string> Formats;
    std::optional<std::int32_t> Bitrate;
    emby::TransportStreamTimestamp Timestamp{};
    std::optional<json::StringMap> RequiredHttpHeaders;
    json::Text DirectStreamUrl;
    std::optional<bool> AddApiKeyToDirectStreamUrl;
    json::Text TranscodingUrl;
    json::Text TranscodingSubProtocol;
    json::Text TranscodingContainer;
    std::optional<std::int32_t> AnalyzeDurationMs;
    std::optional<bool> ReadAtNativeFramerate;
    std::optional<std::int32_t> DefaultAudioStreamIndex;
    std::optional<std::int32_t> DefaultSubtitleStreamIndex;
    json::Text ItemId;
    json::Text ServerId;
    json::Text XOriginDirectStreamUrl;
    json::Text XRouteMode;
    std::optional<bool> XModifyDirectStreamUrlSuccess;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::ChapterInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaStream)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaSourceInfo)
