// Descriptors of the Emby records: live TV: timers and series timers, the guide, listings providers, tuner hosts and
// guide rows.
#include "clients/emby/RecordsLiveTv.h"

// The members every timer lists after its own.
#define RZ_EMBY_TIMER_FIELDS \
    RZ_FIELD(TimerType), RZ_FIELD(Id), RZ_FIELD(Type), RZ_FIELD(ServerId), RZ_FIELD(ChannelId), \
    RZ_FIELD(ChannelName), RZ_FIELD(ChannelNumber), RZ_FIELD(ChannelPrimaryImageTag), RZ_FIELD(ProgramId), \
    RZ_FIELD(Name), RZ_FIELD(Overview), RZ_FIELD(ParentFolderId), RZ_FIELD(StartDate), RZ_FIELD(EndDate), \
    RZ_FIELD(Priority), RZ_FIELD(PrePaddingSeconds), RZ_FIELD(PostPaddingSeconds), RZ_FIELD(IsPrePaddingRequired), \
    RZ_FIELD(ParentBackdropItemId), RZ_FIELD(ParentBackdropImageTags), RZ_FIELD(IsPostPaddingRequired), \
    RZ_FIELD(KeepUntil)

RZ_RECORD(rz::emby::ApiNameIdDescriptionPair,
          RZ_FIELD(ShortOverview),
          RZ_FIELD(Name),
          RZ_FIELD(Id))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiNameIdDescriptionPair)

RZ_RECORD(rz::emby::ApiAvailableRecordingOptions,
          RZ_FIELD(RecordingFolders),
          RZ_FIELD(MovieRecordingFolders),
          RZ_FIELD(SeriesRecordingFolders))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiAvailableRecordingOptions)

RZ_RECORD(rz::emby::ApiEpgRow,
          RZ_FIELD(Channel),
          RZ_FIELD(Programs))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiEpgRow)

RZ_RECORD(rz::emby::ApiListingProviderTypeInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(SetupUrl))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiListingProviderTypeInfo)

RZ_RECORD(rz::emby::ApiSetChannelMapping,
          RZ_FIELD(TunerChannelId),
          RZ_FIELD(ProviderChannelId))
RZ_EMBY_DEFINE_RECORD(rz::emby::ApiSetChannelMapping)

RZ_RECORD(rz::emby::LiveTvGuideInfo,
          RZ_FIELD(StartDate),
          RZ_FIELD(EndDate))
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvGuideInfo)

RZ_RECORD(rz::emby::LiveTvKeywordInfo,
          RZ_FIELD(KeywordType),
          RZ_FIELD(Keyword))
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvKeywordInfo)

RZ_RECORD(rz::emby::LiveTvListingsProviderInfo,
          RZ_FIELD(Name),
          RZ_FIELD(SetupUrl),
          RZ_FIELD(Id),
          RZ_FIELD(Type),
          RZ_FIELD(Username),
          RZ_FIELD(Password, rz::json::Secret),
          RZ_FIELD(ListingsId),
          RZ_FIELD(ZipCode),
          RZ_FIELD(Country),
          RZ_FIELD(Path),
          RZ_FIELD(EnabledTuners),
          RZ_FIELD(EnableAllTuners),
          RZ_FIELD(NewsCategories),
          RZ_FIELD(SportsCategories),
          RZ_FIELD(KidsCategories),
          RZ_FIELD(MovieCategories),
          RZ_FIELD(ChannelMappings),
          RZ_FIELD(TvgShiftTicks),
          RZ_FIELD(MoviePrefix),
          RZ_FIELD(PreferredLanguage),
          RZ_FIELD(UserAgent),
          RZ_FIELD(DataVersion))
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvListingsProviderInfo)

RZ_RECORD(rz::emby::LiveTvLiveTvInfo,
          RZ_FIELD(IsEnabled),
          RZ_FIELD(EnabledUsers))
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvLiveTvInfo)

RZ_RECORD(rz::emby::LiveTvSeriesTimerInfoDto,
          RZ_FIELD(RecordAnyTime),
          RZ_FIELD(SkipEpisodesInLibrary),
          RZ_FIELD(MatchExistingItemsWithAnyLibrary),
          RZ_FIELD(RecordAnyChannel),
          RZ_FIELD(KeepUpTo),
          RZ_FIELD(MaxRecordingSeconds),
          RZ_FIELD(RecordNewOnly),
          RZ_FIELD(ChannelIds),
          RZ_FIELD(Days),
          RZ_FIELD(ImageTags),
          RZ_FIELD(ParentThumbItemId),
          RZ_FIELD(ParentThumbImageTag),
          RZ_FIELD(ParentPrimaryImageItemId),
          RZ_FIELD(ParentPrimaryImageTag),
          RZ_FIELD(SeriesId),
          RZ_FIELD(Keywords),
          RZ_EMBY_TIMER_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvSeriesTimerInfoDto)

RZ_RECORD(rz::emby::LiveTvTimerInfoDto,
          RZ_FIELD(Status),
          RZ_FIELD(SeriesTimerId),
          RZ_FIELD(RunTimeTicks),
          RZ_FIELD(ProgramInfo),
          RZ_EMBY_TIMER_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvTimerInfoDto)

RZ_RECORD(rz::emby::LiveTvTunerHostInfo,
          RZ_FIELD(Id),
          RZ_FIELD(Url),
          RZ_FIELD(Type),
          RZ_FIELD(DeviceId),
          RZ_FIELD(FriendlyName),
          RZ_FIELD(SetupUrl),
          RZ_FIELD(ImportFavoritesOnly),
          RZ_FIELD(PreferEpgChannelImages),
          RZ_FIELD(PreferEpgChannelNumbers),
          RZ_FIELD(AllowHWTranscoding),
          RZ_FIELD(AllowMappingByNumber),
          RZ_FIELD(ImportGuideData),
          RZ_FIELD(Source),
          RZ_FIELD(TunerCount),
          RZ_FIELD(UserAgent),
          RZ_FIELD(Referrer),
          RZ_FIELD(ProviderOptions),
          RZ_FIELD(DataVersion))
RZ_EMBY_DEFINE_RECORD(rz::emby::LiveTvTunerHostInfo)

RZ_RECORD(rz::emby::QueryResultApiEpgRow,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultApiEpgRow)

RZ_RECORD(rz::emby::QueryResultLiveTvSeriesTimerInfoDto,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultLiveTvSeriesTimerInfoDto)

RZ_RECORD(rz::emby::QueryResultLiveTvTimerInfoDto,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultLiveTvTimerInfoDto)
