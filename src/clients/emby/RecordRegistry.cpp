#include "clients/emby/RecordRegistry.h"

#include "clients/emby/Records.h"

namespace rz::emby {
namespace {

const json::Codec* const kRecords[] = {
    &json::CodecFor<AccessSchedule>(),
    &json::CodecFor<ActivityLogEntry>(),
    &json::CodecFor<AllThemeMediaResult>(),
    &json::CodecFor<ApiOnPlaybackProgress>(),
    &json::CodecFor<ApiTagItem>(),
    &json::CodecFor<AuthenticateUserByName>(),
    &json::CodecFor<AuthenticationAuthenticationResult>(),
    &json::CodecFor<BaseItemDto>(),
    &json::CodecFor<BaseItemPerson>(),
    &json::CodecFor<BrandingBrandingOptions>(),
    &json::CodecFor<ChapterInfo>(),
    &json::CodecFor<CodecProfile>(),
    &json::CodecFor<CollectionsCollectionCreationResult>(),
    &json::CodecFor<ConnectConnectAuthenticationExchangeResult>(),
    &json::CodecFor<ConnectUserLinkResult>(),
    &json::CodecFor<ContainerProfile>(),
    &json::CodecFor<DeviceProfile>(),
    &json::CodecFor<DevicesContentUploadHistory>(),
    &json::CodecFor<DevicesDeviceInfo>(),
    &json::CodecFor<DevicesDeviceOptions>(),
    &json::CodecFor<DevicesLocalFileInfo>(),
    &json::CodecFor<DirectPlayProfile>(),
    &json::CodecFor<DisplayPreferences>(),
    &json::CodecFor<ExternalIdInfo>(),
    &json::CodecFor<ExternalUrl>(),
    &json::CodecFor<FeatureInfo>(),
    &json::CodecFor<GlobalizationCountryInfo>(),
    &json::CodecFor<GlobalizationCultureDto>(),
    &json::CodecFor<ImageOption>(),
    &json::CodecFor<InstallationInfo>(),
    &json::CodecFor<ItemCounts>(),
    &json::CodecFor<LiveStreamRequest>(),
    &json::CodecFor<LiveStreamResponse>(),
    &json::CodecFor<MBBackupApiAllBackupsInfo>(),
    &json::CodecFor<MBBackupApiDataRestoreOptions>(),
    &json::CodecFor<MBBackupApiRestoreOptions>(),
    &json::CodecFor<MBBackupApiUserRestoreInfo>(),
    &json::CodecFor<MBBackupBackupInfo>(),
    &json::CodecFor<MediaSourceInfo>(),
    &json::CodecFor<MediaStream>(),
    &json::CodecFor<MediaUrl>(),
    &json::CodecFor<NameIdPair>(),
    &json::CodecFor<NameLongIdPair>(),
    &json::CodecFor<NameValuePair>(),
    &json::CodecFor<NetEndPointInfo>(),
    &json::CodecFor<ParentalRating>(),
    &json::CodecFor<PathSubstitution>(),
    &json::CodecFor<PersistenceIntroDebugInfo>(),
    &json::CodecFor<PlaybackInfoRequest>(),
    &json::CodecFor<PlaybackInfoResponse>(),
    &json::CodecFor<PlaybackProgressInfo>(),
    &json::CodecFor<PlaybackStartInfo>(),
    &json::CodecFor<PlaybackStopInfo>(),
    &json::CodecFor<PlayerStateInfo>(),
    &json::CodecFor<PlaylistsAddToPlaylistInfo>(),
    &json::CodecFor<PlaylistsAddToPlaylistResult>(),
    &json::CodecFor<PlaylistsPlaylistCreationResult>(),
    &json::CodecFor<ProcessRunMetricsProcessMetricPoint>(),
    &json::CodecFor<ProcessRunMetricsProcessStatistics>(),
    &json::CodecFor<ProfileCondition>(),
    &json::CodecFor<QueryResultActivityLogEntry>(),
    &json::CodecFor<QueryResultBaseItemDto>(),
    &json::CodecFor<QueryResultDevicesDeviceInfo>(),
    &json::CodecFor<QueryResultUserLibraryTagItem>(),
    &json::CodecFor<QueueItem>(),
    &json::CodecFor<RecommendationDto>(),
    &json::CodecFor<ResponseProfile>(),
    &json::CodecFor<ServerConfiguration>(),
    &json::CodecFor<SessionSessionInfo>(),
    &json::CodecFor<SessionUserInfo>(),
    &json::CodecFor<SubtitleProfile>(),
    &json::CodecFor<SystemInfo>(),
    &json::CodecFor<ThemeMediaResult>(),
    &json::CodecFor<TranscodingInfo>(),
    &json::CodecFor<TranscodingProfile>(),
    &json::CodecFor<TranscodingVpStepInfo>(),
    &json::CodecFor<TupleDoubleDouble>(),
    &json::CodecFor<UserConfiguration>(),
    &json::CodecFor<UserDto>(),
    &json::CodecFor<UserItemDataDto>(),
    &json::CodecFor<UserLibraryTagItem>(),
    &json::CodecFor<UserPolicy>(),
    &json::CodecFor<Version>(),
    &json::CodecFor<WakeOnLanInfo>(),
};

}  // namespace

std::span<const json::Codec* const> AllRecordCodecs() { return kRecords; }

const json::Codec* FindRecordCodec(std::string_view name) {
    for (const json::Codec* codec : kRecords)
        if (codec->label == name) return codec;
    return nullptr;
}

}  // namespace rz::emby
