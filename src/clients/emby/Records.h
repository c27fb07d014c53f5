#pragma once

// The records of the Emby wire: plain structs whose members are listed in wire order. Their JSON form,
// equality, hash and text form come from the descriptors in the Records*.cpp files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct BaseItemPerson {
    json::Text Name;
    json::Text Id;
    json::Text Role;
    emby::PersonType Type{};
    json::Text PrimaryImageTag;
};

struct ChapterInfo {
    std::optional<std::int64_t> StartPositionTicks;
    json::Text Name;
    json::Text ImageTag;
    emby::MarkerType MarkerType{};
    std::optional<std::int32_t> ChapterIndex;
};

struct ExternalUrl {
    json::Text Name;
    json::Text Url;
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

struct MediaUrl {
    json::Text Url;
    json::Text Name;
};

struct NameIdPair {
    json::Text Name;
    json::Text Id;
};

struct NameLongIdPair {
    json::Text Name;
    std::optional<std::int64_t> Id;
};

struct UserItemDataDto {
    std::optional<double> Rating;
    std::optional<double> PlayedPercentage;
    std::optional<std::int32_t> UnplayedItemCount;
    std::optional<std::int64_t> PlaybackPositionTicks;
    std::optional<std::int32_t> PlayCount;
    std::optional<bool> IsFavorite;
    std::optional<json::DateTimeOffset> LastPlayedDate;
    std::optional<bool> Played;
    json::Text Key;
    json::Text ItemId;
    json::Text ServerId;
};

struct BaseItemDto {
    json::Text Name;
    json::Text OriginalTitle;
    json::Text ServerId;
    json::Text Id;
    json::Text Guid;
    json::Text Etag;
    json::Text Prefix;
    json::Text TunerName;
    json::Text PlaylistItemId;
    json::Text ExtraType;
    std::optional<std::int32_t> SortIndexNumber;
    std::optional<std::int32_t> SortParentIndexNumber;
    std::optional<bool> CanDelete;
    std::optional<bool> CanDownload;
    std::optional<bool> CanEditItems;
    std::optional<bool> SupportsResume;
    json::Text PresentationUniqueKey;
    json::Text PreferredMetadataLanguage;
    json::Text PreferredMetadataCountryCode;
    std::optional<bool> SupportsSync;
    emby::SyncJobItemStatus SyncStatus{};
    std::optional<bool> CanManageAccess;
    std::optional<bool> CanLeaveContent;
    std::optional<bool> CanMakePublic;
    json::Text Container;
    json::Text SortName;
    json::Text ForcedSortName;
    emby::Video3DFormat Video3DFormat{};
    std::optional<json::DateTimeOffset> PremiereDate;
    json::List<emby::ExternalUrl> ExternalUrls;
    json::List<emby::MediaSourceInfo> MediaSources;
    std::optional<float> CriticRating;
    std::optional<std::int64_t> GameSystemId;
    std::optional<bool> AsSeries;
    json::Text GameSystem;
    json::List<std::string> ProductionLocations;
    json::Text Path;
    json::Text OfficialRating;
    json::Text CustomRating;
    json::Text ChannelId;
    json::Text ChannelName;
    json::Text Overview;
    json::List<std::string> Taglines;
    json::List<std::string> Genres;
    std::optional<float> CommunityRating;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int64_t> Size;
    json::Text FileName;
    std::optional<std::int32_t> Bitrate;
    std::optional<std::int32_t> ProductionYear;
    json::Text Number;
    json::Text ChannelNumber;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> IndexNumberEnd;
    std::optional<std::int32_t> ParentIndexNumber;
    json::List<emby::MediaUrl> RemoteTrailers;
    std::optional<json::StringMap> ProviderIds;
    std::optional<bool> IsFolder;
    json::Text ParentId;
    json::Text Type;
    json::List<emby::BaseItemPerson> People;
    json::List<emby::NameLongIdPair> Studios;
    json::List<emby::NameLongIdPair> GenreItems;
    json::List<emby::NameLongIdPair> TagItems;
    json::Text ParentLogoItemId;
    json::Text ParentBackdropItemId;
    json::List<std::string> ParentBackdropImageTags;
    std::optional<std::int32_t> LocalTrailerCount;
    std::optional<emby::UserItemDataDto> UserData;
    std::optional<std::int32_t> RecursiveItemCount;
    std::optional<std::int32_t> ChildCount;
    std::optional<std::int32_t> SeasonCount;
    json::Text SeriesName;
    json::Text SeriesId;
    json::Text SeasonId;
    std::optional<std::int32_t> SpecialFeatureCount;
    json::Text DisplayPreferencesId;
    json::Text Status;
    std::optional<std::vector<emby::DayOfWeek>> AirDays;
    json::List<std::string> Tags;
    std::optional<double> PrimaryImageAspectRatio;
    json::List<std::string> Artists;
    json::List<emby::NameIdPair> ArtistItems;
    json::List<emby::NameIdPair> Composers;
    json::Text Album;
    json::Text CollectionType;
    json::Text DisplayOrder;
    json::Text AlbumId;
    json::Text AlbumPrimaryImageTag;
    json::Text SeriesPrimaryImageTag;
    json::Text AlbumArtist;
    json::List<emby::NameIdPair> AlbumArtists;
    json::Text SeasonName;
    json::List<emby::MediaStream> MediaStreams;
    std::optional<std::int32_t> PartCount;
    std::optional<json::StringMap> ImageTags;
    json::List<std::string> BackdropImageTags;
    json::Text ParentLogoImageTag;
    json::Text SeriesStudio;
    json::Text PrimaryImageItemId;
    json::Text PrimaryImageTag;
    json::Text ParentThumbItemId;
    json::Text ParentThumbImageTag;
    json::List<emby::ChapterInfo> Chapters;
    emby::LocationType LocationType{};
    json::Text MediaType;
    std::optional<json::DateTimeOffset> EndDate;
    std::optional<std::vector<emby::MetadataFields>> LockedFields;
    std::optional<bool> LockData;
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    json::Text CameraMake;
    json::Text CameraModel;
    json::Text Software;
    std::optional<double> ExposureTime;
    std::optional<double> FocalLength;
    emby::DrawingImageOrientation ImageOrientation{};
    std::optional<double> Aperture;
    std::optional<double> ShutterSpeed;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
    std::optional<double> Altitude;
    std::optional<std::int32_t> IsoSpeedRating;
    json::Text SeriesTimerId;
    json::Text ChannelPrimaryImageTag;
    std::optional<json::DateTimeOffset> StartDate;
    std::optional<double> CompletionPercentage;
    std::optional<bool> IsRepeat;
    std::optional<bool> IsNew;
    json::Text EpisodeTitle;
    std::optional<bool> IsMovie;
    std::optional<bool> IsSports;
    std::optional<bool> IsSeries;
    std::optional<bool> IsLive;
    std::optional<bool> IsNews;
    std::optional<bool> IsKids;
    std::optional<bool> IsPremiere;
    emby::LiveTvTimerType TimerType{};
    std::optional<bool> Disabled;
    json::Text ManagementId;
    json::Text TimerId;
    std::shared_ptr<emby::BaseItemDto> CurrentProgram;
    std::optional<std::int32_t> MovieCount;
    std::optional<std::int32_t> SeriesCount;
    std::optional<std::int32_t> AlbumCount;
    std::optional<std::int32_t> SongCount;
    std::optional<std::int32_t> MusicVideoCount;
    json::List<std::string> Subviews;
    json::Text ListingsProviderId;
    json::Text ListingsChannelId;
    json::Text ListingsPath;
    json::Text ListingsId;
    json::Text ListingsChannelName;
    json::Text ListingsChannelNumber;
    json::Text AffiliateCallSign;
    json::Text AdditionalArgs;
};

struct ThemeMediaResult {
    std::optional<std::int64_t> OwnerId;
    json::List<emby::BaseItemDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct AllThemeMediaResult {
    std::optional<emby::ThemeMediaResult> ThemeVideosResult;
    std::optional<emby::ThemeMediaResult> ThemeSongsResult;
    std::optional<emby::ThemeMediaResult> SoundtrackSongsResult;
};

struct ApiTagItem {
    json::Text Name;
    json::Text Id;
};

struct NameValuePair {
    json::Text Name;
    json::Text Value;
};

struct ExternalIdInfo {
    json::Text Name;
    json::Text Key;
    json::Text Website;
    json::Text UrlFormatString;
    std::optional<bool> IsSupportedAsIdentifier;
};

struct ParentalRating {
    json::Text Name;
    std::optional<std::int32_t> Value;
};

struct ImageOption {
    emby::ImageType Type{};
    std::optional<std::int32_t> Limit;
    std::optional<std::int32_t> MinWidth;
};

struct QueryResultBaseItemDto {
    json::List<emby::BaseItemDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct UserLibraryTagItem {
    json::Text Name;
    json::Text Id;
};

struct QueryResultUserLibraryTagItem {
    json::List<emby::UserLibraryTagItem> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct ItemCounts {
    std::optional<std::int32_t> MovieCount;
    std::optional<std::int32_t> SeriesCount;
    std::optional<std::int32_t> EpisodeCount;
    std::optional<std::int32_t> GameCount;
    std::optional<std::int32_t> ArtistCount;
    std::optional<std::int32_t> ProgramCount;
    std::optional<std::int32_t> GameSystemCount;
    std::optional<std::int32_t> TrailerCount;
    std::optional<std::int32_t> SongCount;
    std::optional<std::int32_t> AlbumCount;
    std::optional<std::int32_t> MusicVideoCount;
    std::optional<std::int32_t> BoxSetCount;
    std::optional<std::int32_t> BookCount;
    std::optional<std::int32_t> ItemCount;
};

struct RecommendationDto {
    json::List<emby::BaseItemDto> Items;
    emby::RecommendationType RecommendationType{};
    json::Text BaselineItemName;
    std::optional<std::int64_t> CategoryId;
};

struct DisplayPreferences {
    json::Text Id;
    json::Text SortBy;
    std::optional<json::StringMap> CustomPrefs;
    emby::SortOrder SortOrder{};
    json::Text _Client;
};

struct CollectionsCollectionCreationResult {
    json::Text Id;
    json::Text Name;
};

struct PlaylistsAddToPlaylistInfo {
    std::optional<std::int32_t> ItemCount;
    std::optional<bool> ContainsDuplicates;
};

struct PlaylistsAddToPlaylistResult {
    json::Text Id;
    std::optional<std::int32_t> ItemAddedCount;
};

struct PlaylistsPlaylistCreationResult {
    json::Text Id;
    json::Text Name;
    std::optional<std::int32_t> ItemAddedCount;
};

struct GlobalizationCountryInfo {
    json::Text Name;
    json::Text DisplayName;
    json::Text EnglishName;
    json::Text TwoLetterISORegionName;
    json::Text ThreeLetterISORegionName;
};

struct GlobalizationCultureDto {
    json::Text Name;
    json::Text DisplayName;
    json::Text TwoLetterISOLanguageName;
    json::Text ThreeLetterISOLanguageName;
    json::List<std::string> ThreeLetterISOLanguageNames;
    json::List<std::string> TwoLetterISOLanguageNames;
};

struct ProfileCondition {
    emby::ProfileConditionType Condition{};
    emby::ProfileConditionValue Property{};
    json::Text Value;
    std::optional<bool> IsRequired;
};

struct CodecProfile {
    emby::CodecType Type{};
    json::List<emby::ProfileCondition> Conditions;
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
    emby::TranscodeSeekInfo TranscodeSeekInfo{};
    std::optional<bool> CopyTimestamps;
    emby::EncodingContext Context{};
    json::Text MaxAudioChannels;
    std::optional<std::int32_t> MinSegments;
    std::optional<std::int32_t> SegmentLength;
    std::optional<bool> BreakOnNonKeyFrames;
    std::optional<bool> AllowInterlacedVideoStreamCopy;
    json::Text ManifestSubtitles;
    std::optional<std::int32_t> MaxManifestSubtitles;
    std::optional<std::int32_t> MaxWidth;
    std::optional<std::int32_t> MaxHeight;
    std::optional<bool> FillEmptySubtitleSegments;
};

struct DeviceProfile {
    json::Text Name;
    json::Text Id;
    json::Text SupportedMediaTypes;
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

struct PlaybackInfoRequest {
    json::Text Id;
    json::Text UserId;
    std::optional<std::int64_t> MaxStreamingBitrate;
    std::optional<std::int64_t> StartTimeTicks;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    std::optional<std::int32_t> MaxAudioChannels;
    json::Text MediaSourceId;
    json::Text LiveStreamId;
    std::optional<emby::DeviceProfile> DeviceProfile;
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
    emby::PlaybackErrorCode ErrorCode{};
};

struct QueueItem {
    std::optional<std::int64_t> Id;
    json::Text PlaylistItemId;
};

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

struct PlayerStateInfo {
    std::optional<std::int64_t> PositionTicks;
    std::optional<bool> CanSeek;
    std::optional<bool> IsPaused;
    std::optional<bool> IsMuted;
    std::optional<std::int32_t> VolumeLevel;
    std::optional<std::int32_t> AudioStreamIndex;
    std::optional<std::int32_t> SubtitleStreamIndex;
    json::Text MediaSourceId;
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
    std::optional<std::int64_t> UserInternalId;
};

struct ProcessRunMetricsProcessMetricPoint {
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
    std::optional<std::int32_t> Bitrate;
    std::optional<std::int32_t> AudioBitrate;
    std::optional<std::int32_t> VideoBitrate;
    std::optional<float> Framerate;
    std::optional<double> CompletionPercentage;
    std::optional<double> TranscodingPositionTicks;
    std::optional<double> TranscodingStartPositionTicks;
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    std::optional<std::int32_t> AudioChannels;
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
    std::optional<std::int64_t> InternalDeviceId;
    json::Text DeviceId;
    json::Text ApplicationVersion;
    json::Text AppIconUrl;
    json::List<std::string> SupportedCommands;
    std::optional<emby::TranscodingInfo> TranscodingInfo;
    std::optional<bool> SupportsRemoteControl;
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
    std::optional<std::int64_t> ItemId;
    std::optional<emby::DeviceProfile> DeviceProfile;
    std::optional<bool> EnableDirectPlay;
    std::optional<bool> EnableDirectStream;
    std::optional<bool> EnableTranscoding;
    std::optional<bool> AllowVideoStreamCopy;
    std::optional<bool> AllowInterlacedVideoStreamCopy;
    std::optional<bool> AllowAudioStreamCopy;
};

struct LiveStreamResponse {
    std::optional<emby::MediaSourceInfo> MediaSource;
};

struct ApiOnPlaybackProgress {
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    std::optional<bool> Shuffle;
    emby::SleepTimerMode SleepTimerMode{};
    std::optional<json::DateTimeOffset> SleepTimerEndTime;
    emby::ProgressEvent EventName{};
};

struct AuthenticateUserByName {
    json::Text Username;
    json::Text Pw;
};

struct UserConfiguration {
    json::Text AudioLanguagePreference;
    std::optional<bool> PlayDefaultAudioTrack;
    json::Text SubtitleLanguagePreference;
    json::Text ProfilePin;
    std::optional<bool> DisplayMissingEpisodes;
    emby::SubtitlePlaybackMode SubtitleMode{};
    json::List<std::string> OrderedViews;
    json::List<std::string> LatestItemsExcludes;
    json::List<std::string> MyMediaExcludes;
    std::optional<bool> HidePlayedInLatest;
    std::optional<bool> HidePlayedInMoreLikeThis;
    std::optional<bool> HidePlayedInSuggestions;
    std::optional<bool> RememberAudioSelections;
    std::optional<bool> RememberSubtitleSelections;
    std::optional<bool> EnableNextEpisodeAutoPlay;
    std::optional<std::int32_t> ResumeRewindSeconds;
    emby::SegmentSkipMode IntroSkipMode{};
    std::optional<bool> EnableLocalPassword;
};

struct AccessSchedule {
    emby::DynamicDayOfWeek DayOfWeek{};
    std::optional<double> StartHour;
    std::optional<double> EndHour;
};

struct UserPolicy {
    std::optional<bool> IsAdministrator;
    std::optional<bool> IsHidden;
    std::optional<bool> IsHiddenRemotely;
    std::optional<bool> IsHiddenFromUnusedDevices;
    std::optional<bool> IsDisabled;
    std::optional<std::int64_t> LockedOutDate;
    std::optional<std::int32_t> MaxParentalRating;
    std::optional<bool> AllowTagOrRating;
    json::List<std::string> BlockedTags;
    std::optional<bool> IsTagBlockingModeInclusive;
    json::List<std::string> IncludeTags;
    std::optional<bool> EnableUserPreferenceAccess;
    json::List<emby::AccessSchedule> AccessSchedules;
    std::optional<std::vector<emby::UnratedItem>> BlockUnratedItems;
    std::optional<bool> EnableRemoteControlOfOtherUsers;
    std::optional<bool> EnableSharedDeviceControl;
    std::optional<bool> EnableRemoteAccess;
    std::optional<bool> EnableLiveTvManagement;
    std::optional<bool> EnableLiveTvAccess;
    std::optional<bool> EnableMediaPlayback;
    std::optional<bool> EnableAudioPlaybackTranscoding;
    std::optional<bool> EnableVideoPlaybackTranscoding;
    std::optional<bool> EnablePlaybackRemuxing;
    std::optional<bool> EnableContentDeletion;
    json::List<std::string> RestrictedFeatures;
    json::List<std::string> EnableContentDeletionFromFolders;
    std::optional<bool> EnableContentDownloading;
    std::optional<bool> EnableSubtitleDownloading;
    std::optional<bool> EnableSubtitleManagement;
    std::optional<bool> EnableSyncTranscoding;
    std::optional<bool> EnableMediaConversion;
    json::List<std::string> EnabledChannels;
    std::optional<bool> EnableAllChannels;
    json::List<std::string> EnabledFolders;
    std::optional<bool> EnableAllFolders;
    std::optional<std::int32_t> InvalidLoginAttemptCount;
    std::optional<bool> EnablePublicSharing;
    std::optional<std::int32_t> RemoteClientBitrateLimit;
    json::Text AuthenticationProviderId;
    json::List<std::string> ExcludedSubFolders;
    std::optional<std::int32_t> SimultaneousStreamLimit;
    json::List<std::string> EnabledDevices;
    std::optional<bool> EnableAllDevices;
    std::optional<bool> AllowCameraUpload;
    std::optional<bool> AllowSharingPersonalItems;
};

struct UserDto {
    json::Text Name;
    json::Text ServerId;
    json::Text ServerName;
    json::Text Prefix;
    json::Text ConnectUserName;
    std::optional<json::DateTimeOffset> DateCreated;
    emby::ConnectUserLinkType ConnectLinkType{};
    json::Text Id;
    json::Text PrimaryImageTag;
    std::optional<bool> HasPassword;
    std::optional<bool> HasConfiguredPassword;
    std::optional<bool> EnableAutoLogin;
    std::optional<json::DateTimeOffset> LastLoginDate;
    std::optional<json::DateTimeOffset> LastActivityDate;
    std::optional<emby::UserConfiguration> Configuration;
    std::optional<emby::UserPolicy> Policy;
    std::optional<double> PrimaryImageAspectRatio;
    std::optional<bool> HasConfiguredEasyPassword;
    emby::UserItemShareLevel UserItemShareLevel{};
};

struct AuthenticationAuthenticationResult {
    std::optional<emby::UserDto> User;
    std::optional<emby::SessionSessionInfo> SessionInfo;
    json::Text AccessToken;
    json::Text ServerId;
};

struct InstallationInfo {
    json::Text Id;
    json::Text Name;
    json::Text AssemblyGuid;
    json::Text Version;
    emby::PackageVersionClass UpdateClass{};
    std::optional<double> PercentComplete;
};

struct WakeOnLanInfo {
    json::Text MacAddress;
    json::Text BroadcastAddress;
    std::optional<std::int32_t> Port;
};

struct SystemInfo {
    emby::PackageVersionClass SystemUpdateLevel{};
    json::Text OperatingSystemDisplayName;
    json::Text PackageName;
    std::optional<bool> HasPendingRestart;
    std::optional<bool> IsShuttingDown;
    std::optional<bool> HasImageEnhancers;
    json::Text OperatingSystem;
    std::optional<bool> SupportsLibraryMonitor;
    std::optional<bool> SupportsLocalPortConfiguration;
    std::optional<bool> SupportsWakeServer;
    std::optional<std::int32_t> WebSocketPortNumber;
    json::List<emby::InstallationInfo> CompletedInstallations;
    std::optional<bool> CanSelfRestart;
    std::optional<bool> CanSelfUpdate;
    std::optional<bool> CanLaunchWebBrowser;
    json::Text ProgramDataPath;
    json::Text ItemsByNamePath;
    json::Text CachePath;
    json::Text LogPath;
    json::Text InternalMetadataPath;
    json::Text TranscodingTempPath;
    std::optional<std::int32_t> HttpServerPortNumber;
    std::optional<bool> SupportsHttps;
    std::optional<std::int32_t> HttpsPortNumber;
    std::optional<bool> HasUpdateAvailable;
    std::optional<bool> SupportsAutoRunAtStartup;
    std::optional<bool> HardwareAccelerationRequiresPremiere;
    json::List<emby::WakeOnLanInfo> WakeOnLanInfo;
    json::Text LocalAddress;
    json::List<std::string> LocalAddresses;
    json::Text WanAddress;
    json::List<std::string> RemoteAddresses;
    json::Text ServerName;
    json::Text Version;
    json::Text Id;
};

struct PathSubstitution {
    json::Text From;
    json::Text To;
};

struct ServerConfiguration {
    std::optional<bool> EnableUPnP;
    std::optional<std::int32_t> PublicPort;
    std::optional<std::int32_t> PublicHttpsPort;
    std::optional<std::int32_t> HttpServerPortNumber;
    std::optional<std::int32_t> HttpsPortNumber;
    std::optional<bool> EnableHttps;
    json::Text CertificatePath;
    json::Text CertificatePassword;
    std::optional<bool> IsPortAuthorized;
    std::optional<bool> AutoRunWebApp;
    std::optional<bool> EnableRemoteAccess;
    std::optional<bool> LogAllQueryTimes;
    std::optional<bool> DisableOutgoingIPv6;
    std::optional<bool> EnableCaseSensitiveItemIds;
    json::Text MetadataPath;
    json::Text MetadataNetworkPath;
    json::Text PreferredMetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<std::string> SortRemoveWords;
    std::optional<std::int32_t> LibraryMonitorDelaySeconds;
    std::optional<bool> EnableDashboardResponseCaching;
    json::Text DashboardSourcePath;
    emby::ImageSavingConvention ImageSavingConvention{};
    std::optional<bool> EnableAutomaticRestart;
    json::Text ServerName;
    emby::NetSocketsAddressFamily PreferredDetectedRemoteAddressFamily{};
    json::Text WanDdns;
    json::Text UICulture;
    std::optional<std::int32_t> RemoteClientBitrateLimit;
    json::List<std::string> LocalNetworkSubnets;
    json::List<std::string> LocalNetworkAddresses;
    std::optional<bool> EnableExternalContentInSuggestions;
    std::optional<bool> RequireHttps;
    std::optional<bool> IsBehindProxy;
    json::List<std::string> RemoteIPFilter;
    std::optional<bool> IsRemoteIPFilterBlacklist;
    std::optional<std::int32_t> ImageExtractionTimeoutMs;
    json::List<emby::PathSubstitution> PathSubstitutions;
    json::List<std::string> UninstalledPlugins;
    std::optional<bool> CollapseVideoFolders;
    std::optional<bool> EnableOriginalTrackTitles;
    std::optional<bool> VacuumDatabaseOnStartup;
    std::optional<std::int32_t> SimultaneousStreamLimit;
    std::optional<std::int32_t> DatabaseCacheSizeMB;
    std::optional<bool> EnableSqLiteMmio;
    std::optional<bool> PlaylistsUpgradedToM3U;
    std::optional<bool> ImageExtractorUpgraded1;
    std::optional<bool> EnablePeopleLetterSubFolders;
    std::optional<bool> OptimizeDatabaseOnShutdown;
    std::optional<std::int32_t> DatabaseAnalysisLimit;
    std::optional<std::int32_t> MaxLibraryDbConnections;
    std::optional<std::int32_t> MaxAuthDbConnections;
    std::optional<std::int32_t> MaxOtherDbConnections;
    std::optional<bool> DisableAsyncIO;
    std::optional<bool> MigratedToUserItemShares8;
    std::optional<bool> MigratedLibraryOptionsToDb;
    std::optional<bool> AllowLegacyLocalNetworkPassword;
    std::optional<bool> EnableSavedMetadataForPeople;
    std::optional<bool> TvChannelsRefreshed;
    emby::ProxyHeaderMode ProxyHeaderMode{};
    std::optional<bool> EnableDebugLevelLogging;
    json::Text RevertDebugLogging;
    std::optional<bool> EnableAutoUpdate;
    std::optional<std::int32_t> LogFileRetentionDays;
    std::optional<bool> RunAtStartup;
    std::optional<bool> IsStartupWizardCompleted;
    json::Text CachePath;
};

struct DevicesDeviceInfo {
    json::Text Name;
    json::Text Id;
    std::optional<std::int64_t> InternalId;
    json::Text ReportedDeviceId;
    json::Text LastUserName;
    json::Text AppName;
    json::Text AppVersion;
    json::Text LastUserId;
    std::optional<json::DateTimeOffset> DateLastActivity;
    json::Text IconUrl;
    json::Text IpAddress;
};

struct QueryResultDevicesDeviceInfo {
    json::List<emby::DevicesDeviceInfo> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct DevicesDeviceOptions {
    json::Text CustomName;
};

struct DevicesLocalFileInfo {
    json::Text Name;
    json::Text Id;
    json::Text Album;
    json::Text MimeType;
};

struct DevicesContentUploadHistory {
    json::Text DeviceId;
    json::List<emby::DevicesLocalFileInfo> FilesUploaded;
};

struct MBBackupBackupInfo {
    json::Text ServerVersion;
    json::Text PluginVersion;
    json::Text Name;
    std::optional<bool> CanRestore;
    std::optional<bool> IsFullBackup;
    std::optional<json::DateTimeOffset> DateCreated;
    json::List<emby::NameIdPair> Users;
};

struct MBBackupApiAllBackupsInfo {
    std::optional<emby::MBBackupBackupInfo> FullBackupInfo;
    json::List<emby::MBBackupBackupInfo> LightBackups;
};

struct MBBackupApiRestoreOptions {
    std::optional<bool> RestoreServerId;
    json::Text UseFiles;
};

struct MBBackupApiUserRestoreInfo {
    json::Text SourceUserId;
    json::Text TargetUserId;
};

struct MBBackupApiDataRestoreOptions {
    json::List<emby::MBBackupApiUserRestoreInfo> Users;
};

struct ActivityLogEntry {
    std::optional<std::int64_t> Id;
    json::Text Name;
    json::Text Overview;
    json::Text ShortOverview;
    json::Text Type;
    json::Text ItemId;
    std::optional<json::DateTimeOffset> Date;
    json::Text UserId;
    json::Text UserPrimaryImageTag;
    emby::LoggingLogSeverity Severity{};
};

struct QueryResultActivityLogEntry {
    json::List<emby::ActivityLogEntry> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct PersistenceIntroDebugInfo {
    std::optional<std::int64_t> Id;
    json::Text Path;
    std::optional<std::int64_t> Start;
    std::optional<std::int64_t> End;
};

struct ConnectUserLinkResult {
    std::optional<bool> IsPending;
    std::optional<bool> IsNewUserInvitation;
    json::Text GuestDisplayName;
};

struct ConnectConnectAuthenticationExchangeResult {
    json::Text LocalUserId;
    json::Text AccessToken;
};

struct Version {
    std::optional<std::int32_t> Major;
    std::optional<std::int32_t> Minor;
    std::optional<std::int32_t> Build;
    std::optional<std::int32_t> Revision;
    std::optional<std::int32_t> MajorRevision;
    std::optional<std::int32_t> MinorRevision;
};

struct BrandingBrandingOptions {
    json::Text LoginDisclaimer;
    json::Text CustomCss;
};

struct NetEndPointInfo {
    std::optional<bool> IsLocal;
    std::optional<bool> IsInNetwork;
};

struct FeatureInfo {
    json::Text Name;
    json::Text Id;
    emby::FeatureType FeatureType{};
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::BaseItemPerson)
RZ_EMBY_DECLARE_RECORD(rz::emby::ChapterInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ExternalUrl)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaStream)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaSourceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MediaUrl)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameIdPair)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameLongIdPair)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserItemDataDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::BaseItemDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::ThemeMediaResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::AllThemeMediaResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::NameValuePair)
RZ_EMBY_DECLARE_RECORD(rz::emby::ExternalIdInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ParentalRating)
RZ_EMBY_DECLARE_RECORD(rz::emby::ImageOption)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultBaseItemDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserLibraryTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultUserLibraryTagItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::ItemCounts)
RZ_EMBY_DECLARE_RECORD(rz::emby::RecommendationDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::DisplayPreferences)
RZ_EMBY_DECLARE_RECORD(rz::emby::CollectionsCollectionCreationResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsAddToPlaylistInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsAddToPlaylistResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaylistsPlaylistCreationResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::GlobalizationCountryInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::GlobalizationCultureDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProfileCondition)
RZ_EMBY_DECLARE_RECORD(rz::emby::CodecProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::ContainerProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::DirectPlayProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::ResponseProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::SubtitleProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::DeviceProfile)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackInfoRequest)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackInfoResponse)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueueItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackStartInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackProgressInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlaybackStopInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PlayerStateInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SessionUserInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProcessRunMetricsProcessMetricPoint)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProcessRunMetricsProcessStatistics)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingVpStepInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::TupleDoubleDouble)
RZ_EMBY_DECLARE_RECORD(rz::emby::TranscodingInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SessionSessionInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveStreamRequest)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveStreamResponse)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiOnPlaybackProgress)
RZ_EMBY_DECLARE_RECORD(rz::emby::AuthenticateUserByName)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserConfiguration)
RZ_EMBY_DECLARE_RECORD(rz::emby::AccessSchedule)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserPolicy)
RZ_EMBY_DECLARE_RECORD(rz::emby::UserDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::AuthenticationAuthenticationResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::InstallationInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::WakeOnLanInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SystemInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PathSubstitution)
RZ_EMBY_DECLARE_RECORD(rz::emby::ServerConfiguration)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesDeviceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultDevicesDeviceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesDeviceOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesLocalFileInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesContentUploadHistory)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupBackupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiAllBackupsInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiRestoreOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiUserRestoreInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiDataRestoreOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::ActivityLogEntry)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultActivityLogEntry)
RZ_EMBY_DECLARE_RECORD(rz::emby::PersistenceIntroDebugInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConnectUserLinkResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConnectConnectAuthenticationExchangeResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::Version)
RZ_EMBY_DECLARE_RECORD(rz::emby::BrandingBrandingOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::NetEndPointInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::FeatureInfo)
