// Descriptors of the Emby records: device profiles, with the direct-play, transcoding and other profiles they hold.
#include "clients/emby/RecordsProfiles.h"

// Descriptors run from the innermost record outwards: ProfileCondition first, then the single
// profiles, and last DeviceProfile, which holds lists of them. Field order is kept by hand and is
// not uniform: Type opens CodecProfile and ContainerProfile, is second in TranscodingProfile, and
// follows the container and codecs in DirectPlayProfile and ResponseProfile. A new field therefore
// goes where its own struct has it, not where a sibling has it. DeviceProfile takes its list from
// RZ_EMBY_DEVICE_PROFILE_FIELDS in the header, so a member added to DeviceProfileMembers has to be
// added to that macro and needs no edit here.
RZ_RECORD(rz::emby::ProfileCondition,
          RZ_FIELD(Condition),
          RZ_FIELD(Property),
          RZ_FIELD(Value),
          RZ_FIELD(IsRequired))
RZ_EMBY_DEFINE_RECORD(rz::emby::ProfileCondition)

RZ_RECORD(rz::emby::CodecProfile,
          RZ_FIELD(Type),
          RZ_FIELD(Conditions),
          RZ_FIELD(ApplyConditions),
          RZ_FIELD(Codec),
          RZ_FIELD(Container))
RZ_EMBY_DEFINE_RECORD(rz::emby::CodecProfile)

RZ_RECORD(rz::emby::ContainerProfile,
          RZ_FIELD(Type),
          RZ_FIELD(Conditions),
          RZ_FIELD(Container))
RZ_EMBY_DEFINE_RECORD(rz::emby::ContainerProfile)

RZ_RECORD(rz::emby::DirectPlayProfile,
          RZ_FIELD(Container),
          RZ_FIELD(AudioCodec),
          RZ_FIELD(VideoCodec),
          RZ_FIELD(Type))
RZ_EMBY_DEFINE_RECORD(rz::emby::DirectPlayProfile)

RZ_RECORD(rz::emby::ResponseProfile,
          RZ_FIELD(Container),
          RZ_FIELD(AudioCodec),
          RZ_FIELD(VideoCodec),
          RZ_FIELD(Type),
          RZ_FIELD(OrgPn),
          RZ_FIELD(MimeType),
          RZ_FIELD(Conditions))
RZ_EMBY_DEFINE_RECORD(rz::emby::ResponseProfile)

RZ_RECORD(rz::emby::SubtitleProfile,
          RZ_FIELD(Format),
          RZ_FIELD(Method),
          RZ_FIELD(DidlMode),
          RZ_FIELD(Language),
          RZ_FIELD(Container),
          RZ_FIELD(Protocol))
RZ_EMBY_DEFINE_RECORD(rz::emby::SubtitleProfile)

RZ_RECORD(rz::emby::TranscodingProfile,
          RZ_FIELD(Container),
          RZ_FIELD(Type),
          RZ_FIELD(VideoCodec),
          RZ_FIELD(AudioCodec),
          RZ_FIELD(Protocol),
          RZ_FIELD(EstimateContentLength),
          RZ_FIELD(EnableMpegtsM2TsMode),
          RZ_FIELD(TranscodeSeekInfo),
          RZ_FIELD(CopyTimestamps),
          RZ_FIELD(Context),
          RZ_FIELD(MaxAudioChannels),
          RZ_FIELD(MinSegments),
          RZ_FIELD(SegmentLength),
          RZ_FIELD(BreakOnNonKeyFrames),
          RZ_FIELD(AllowInterlacedVideoStreamCopy),
          RZ_FIELD(ManifestSubtitles),
          RZ_FIELD(MaxManifestSubtitles),
          RZ_FIELD(MaxWidth),
          RZ_FIELD(MaxHeight),
          RZ_FIELD(FillEmptySubtitleSegments))
RZ_EMBY_DEFINE_RECORD(rz::emby::TranscodingProfile)

RZ_RECORD(rz::emby::DeviceProfile, RZ_EMBY_DEVICE_PROFILE_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::DeviceProfile)
