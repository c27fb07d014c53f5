#pragma once

// Emby records: live TV: timers and series timers, the guide, listings providers, tuner hosts and guide rows.
// Members are listed in wire order; the descriptors are in RecordsLiveTv.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsLibrary.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct ApiNameIdDescriptionPair {
    json::Text ShortOverview;
    json::Text Name;
    json::Text Id;
};

struct ApiAvailableRecordingOptions {
    json::List<emby::ApiNameIdDescriptionPair> RecordingFolders;
    json::List<emby::ApiNameIdDescriptionPair> MovieRecordingFolders;
    json::List<emby::ApiNameIdDescriptionPair> SeriesRecordingFolders;
};

struct ApiEpgRow {
    std::optional<emby::BaseItemDto> Channel;
    json::List<emby::BaseItemDto> Programs;
};

struct ApiListingProviderTypeInfo {
    json::Text Name;
    json::Text Id;
    json::Text SetupUrl;
};

struct ApiSetChannelMapping {
    json::Text TunerChannelId;
    json::Text ProviderChannelId;
};

struct LiveTvGuideInfo {
    std::optional<json::DateTimeOffset> StartDate;
    std::optional<json::DateTimeOffset> EndDate;
};

struct LiveTvKeywordInfo {
    emby::LiveTvKeywordType KeywordType{};
    json::Text Keyword;
};

struct LiveTvListingsProviderInfo {
    json::Text Name;
    json::Text SetupUrl;
    json::Text Id;
    json::Text Type;
    json::Text Username;
    json::Text Password;
    json::Text ListingsId;
    json::Text ZipCode;
    json::Text Country;
    json::Text Path;
    json::List<std::string> EnabledTuners;
    std::optional<bool> EnableAllTuners;
    json::List<std::string> NewsCategories;
    json::List<std::string> SportsCategories;
    json::List<std::string> KidsCategories;
    json::List<std::string> MovieCategories;
    json::List<emby::NameValuePair> ChannelMappings;
    std::optional<std::int64_t> TvgShiftTicks;
    json::Text MoviePrefix;
    json::Text PreferredLanguage;
    json::Text UserAgent;
    json::Text DataVersion;
};

struct LiveTvLiveTvInfo {
    std::optional<bool> IsEnabled;
    json::List<std::string> EnabledUsers;
};

// What a timer and a series timer both carry after their own members. Not a record itself.
struct LiveTvTimerMembers {
    emby::LiveTvTimerType TimerType{};
    json::Text Id;
    json::Text Type;
    json::Text ServerId;
    json::Text ChannelId;
    json::Text ChannelName;
    json::Text ChannelNumber;
    json::Text ChannelPrimaryImageTag;
    json::Text ProgramId;
    json::Text Name;
    json::Text Overview;
    json::Text ParentFolderId;
    std::optional<json::DateTimeOffset> StartDate;
    std::optional<json::DateTimeOffset> EndDate;
    std::optional<std::int32_t> Priority;
    std::optional<std::int32_t> PrePaddingSeconds;
    std::optional<std::int32_t> PostPaddingSeconds;
    std::optional<bool> IsPrePaddingRequired;
    json::Text ParentBackdropItemId;
    json::List<std::string> ParentBackdropImageTags;
    std::optional<bool> IsPostPaddingRequired;
    emby::LiveTvKeepUntil KeepUntil{};
};

struct LiveTvSeriesTimerInfoDto : LiveTvTimerMembers {
    std::optional<bool> RecordAnyTime;
    std::optional<bool> SkipEpisodesInLibrary;
    std::optional<bool> MatchExistingItemsWithAnyLibrary;
    std::optional<bool> RecordAnyChannel;
    std::optional<std::int32_t> KeepUpTo;
    std::optional<std::int32_t> MaxRecordingSeconds;
    std::optional<bool> RecordNewOnly;
    json::List<std::string> ChannelIds;
    std::optional<std::vector<emby::DayOfWeek>> Days;
    std::optional<json::StringMap> ImageTags;
    json::Text ParentThumbItemId;
    json::Text ParentThumbImageTag;
    json::Text ParentPrimaryImageItemId;
    json::Text ParentPrimaryImageTag;
    json::Text SeriesId;
    json::List<emby::LiveTvKeywordInfo> Keywords;
};

struct LiveTvTimerInfoDto : LiveTvTimerMembers {
    emby::LiveTvRecordingStatus Status{};
    json::Text SeriesTimerId;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<emby::BaseItemDto> ProgramInfo;
};

struct LiveTvTunerHostInfo {
    json::Text Id;
    json::Text Url;
    json::Text Type;
    json::Text DeviceId;
    json::Text FriendlyName;
    json::Text SetupUrl;
    std::optional<bool> ImportFavoritesOnly;
    std::optional<bool> PreferEpgChannelImages;
    std::optional<bool> PreferEpgChannelNumbers;
    std::optional<bool> AllowHWTranscoding;
    std::optional<bool> AllowMappingByNumber;
    std::optional<bool> ImportGuideData;
    json::Text Source;
    std::optional<std::int32_t> TunerCount;
    json::Text UserAgent;
    json::Text Referrer;
    json::Text ProviderOptions;
    std::optional<std::int32_t> DataVersion;
};

struct QueryResultApiEpgRow {
    json::List<emby::ApiEpgRow> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct QueryResultLiveTvSeriesTimerInfoDto {
    json::List<emby::LiveTvSeriesTimerInfoDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct QueryResultLiveTvTimerInfoDto {
    json::List<emby::LiveTvTimerInfoDto> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::ApiNameIdDescriptionPair)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiAvailableRecordingOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiEpgRow)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiListingProviderTypeInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ApiSetChannelMapping)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvGuideInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvKeywordInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvListingsProviderInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvLiveTvInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvSeriesTimerInfoDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvTimerInfoDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::LiveTvTunerHostInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultApiEpgRow)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultLiveTvSeriesTimerInfoDto)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultLiveTvTimerInfoDto)
