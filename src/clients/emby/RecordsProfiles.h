/*
 * The structs form a tree held by value: a device profile has lists of single profiles, and the
 * codec, container and response profiles in turn have lists of ProfileCondition. The members of
 * the device profile live in a base struct with a matching field macro at the end, so another
 * record can take over both. Struct and macro must change together, or the descriptor and the type
 * drift apart.
 */
#pragma once

// Emby records: device profiles, with the direct-play, transcoding and other profiles they hold.
// Members are listed in wire order; the descriptors are in RecordsProfiles.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "core/json/Record.h"

namespace rz::emby {

// Value is text whichever property is named, so a width limit of 1920 is held as the string "1920"
// and has to be parsed before it is compared as a number.
struct ProfileCondition {
    emby::ProfileConditionType Condition{};
    emby::ProfileConditionValue Property{};
    json::Text Value;
    // Has three states: true, false and not given. Treating an empty one as false is a choice the
    // reader of the record has to make.
    std::optional<bool> IsRequired;
};

struct CodecProfile {
    emby::CodecType Type{};
    json::List<emby::ProfileCondition> Conditions;
    // Same type as Conditions, so the compiler does not notice when the two lists are swapped.
    json::List<emby::ProfileCondition> ApplyConditions;
    json::Text Codec;
    json::Text Container;
};

struct ContainerProfile {
    emby::DlnaProfileType Type{};
    json::List<emby::ProfileCondition> Conditions;
    json::Text Container;
};

struct DirectPlayProfile {
    json::Text Container;
    json::Text AudioCodec;
    json::Text VideoCodec;
    emby::DlnaProfileType Type{};
};

struct ResponseProfile {
    json::Text Container;
    json::Text AudioCodec;
    json::Text VideoCodec;
    emby::DlnaProfileType Type{};
    json::Text OrgPn;
    json::Text MimeType;
    json::List<emby::ProfileCondition> Conditions;
};

struct SubtitleProfile {
    json::Text Format;
    emby::SubtitleDeliveryMethod Method{};
    json::Text DidlMode;
    json::Text Language;
    json::Text Container;
    json::Text Protocol;
};

struct TranscodingProfile {
    json::Text Container;
    emby::DlnaProfileType Type{};
    json::Text VideoCodec;
    json::Text AudioCodec;
    json::Text Protocol;
    std::optional<bool> EstimateContentLength;
    std::optional<bool> EnableMpegtsM2TsMode;
    // The prefix picks the enum, since the plain name means this member inside the struct. The
    // braces give it the zero value instead of leaving it indeterminate.
    emby::TranscodeSeekInfo TranscodeSeekInfo{};
    std::optional<bool> CopyTimestamps;
    emby::EncodingContext Context{};
    // Text here, but a 32-bit number in PlaybackInfoRequest and LiveStreamRequest: a limit of six
    // channels is "6" in this record and 6 in those, so copying it across takes a conversion.
    json::Text MaxAudioChannels;
    std::optional<std::int32_t> MinSegments;
    std::optional<std::int32_t> SegmentLength;
    std::optional<bool> BreakOnNonKeyFrames;
    std::optional<bool> AllowInterlacedVideoStreamCopy;
    json::Text ManifestSubtitles;
    std::optional<std::int32_t> MaxManifestSubtitles;
    // Width and height limits are separately optional, so one may be present without the other.
    std::optional<std::int32_t> MaxWidth;
    std::optional<std::int32_t> MaxHeight;
    std::optional<bool> FillEmptySubtitleSegments;
};

// What a device profile and a DLNA profile both carry (the DLNA profile after its own members). Not a record itself.
struct DeviceProfileMembers {
    json::Text Name;
    json::Text Id;
    json::Text SupportedMediaTypes;
    // This is 64-bit, unlike the two music bitrates after it, which end at 2,147,483,647. Check
    // the range before copying it into one of them.
    std::optional<std::int64_t> MaxStreamingBitrate;
    std::optional<std::int32_t> MusicStreamingTranscodingBitrate;
    std::optional<std::int32_t> MaxStaticMusicBitrate;
    json::List<std::string> DeclaredFeatures;
    json::List<emby::DirectPlayProfile> DirectPlayProfiles;
    json::List<emby::TranscodingProfile> TranscodingProfiles;
    json::List<emby::ContainerProfile> ContainerProfiles;
    json::List<emby::CodecProfile> CodecProfiles;
    json::List<emby::ResponseProfile> ResponseProfiles;
    json::List<emby::SubtitleProfile> SubtitleProfiles;
};

// Adds no members; it makes the shared base a concrete type that a descriptor can name, with the
// fields reached through inheritance.
struct DeviceProfile : DeviceProfileMembers {};

}  // namespace rz::emby

// DeviceProfileMembers has no line among these, as its members are described as part of
// DeviceProfile.
RZ_EMBY_DECLARE_RECORD(rz::emby::ProfileCondition)
RZ_EMBY_DECLARE_RECORD(rz::emby::CodecProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::ContainerProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::DirectPlayProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::ResponseProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::SubtitleProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::DeviceProfile)

// The members of a device profile, in wire order, for the descriptors of the records that carry them.
#define RZ_EMBY_DEVICE_PROFILE_FIELDS \
    RZ_FIELD(Name), RZ_FIELD(Id), RZ_FIELD(SupportedMediaTypes), RZ_FIELD(MaxStreamingBitrate), \
    RZ_FIELD(MusicStreamingTranscodingBitrate), RZ_FIELD(MaxStaticMusicBitrate), RZ_FIELD(DeclaredFeatures), \
    RZ_FIELD(DirectPlayProfiles), RZ_FIELD(TranscodingProfiles), RZ_FIELD(ContainerProfiles), \
    RZ_FIELD(CodecProfiles), RZ_FIELD(ResponseProfiles), RZ_FIELD(SubtitleProfiles)
