#pragma once

// Emby records: metadata look-up: what is known of an item to identify, remote search queries and their results, and
// the choices of the metadata editor.
// Members are listed in wire order; the descriptors are in RecordsLookup.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsMetadata.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct SongInfo {
    json::List<std::string> AlbumArtists;
    json::Text Album;
    json::List<std::string> Artists;
    json::List<std::string> Composers;
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct AlbumInfo {
    json::List<std::string> AlbumArtists;
    json::List<emby::SongInfo> SongInfos;
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct ArtistInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct BookInfo {
    json::Text SeriesName;
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct GameInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct ItemLookupInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct MetadataEditorInfo {
    json::List<emby::ParentalRating> ParentalRatingOptions;
    json::List<emby::GlobalizationCountryInfo> Countries;
    json::List<emby::GlobalizationCultureDto> Cultures;
    json::List<emby::ExternalIdInfo> ExternalIdInfos;
    json::List<emby::ExternalIdInfo> PersonExternalIdInfos;
};

struct MovieInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct MusicVideoInfo {
    json::List<std::string> Artists;
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct PersonLookupInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct RemoteSearchQueryAlbumInfo {
    std::optional<emby::AlbumInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryArtistInfo {
    std::optional<emby::ArtistInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryBookInfo {
    std::optional<emby::BookInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryGameInfo {
    std::optional<emby::GameInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryItemLookupInfo {
    std::optional<emby::ItemLookupInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryMovieInfo {
    std::optional<emby::MovieInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryMusicVideoInfo {
    std::optional<emby::MusicVideoInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchQueryPersonLookupInfo {
    std::optional<emby::PersonLookupInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct SeriesInfo {
    std::optional<json::DateTimeOffset> EpisodeAirDate;
    emby::SeriesDisplayOrder DisplayOrder{};
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct RemoteSearchQuerySeriesInfo {
    std::optional<emby::SeriesInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct TrailerInfo {
    json::Text Name;
    json::Text Path;
    json::Text MetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<emby::GlobalizationCultureDto> MetadataLanguages;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<bool> IsAutomated;
    std::optional<bool> EnableAdultMetadata;
};

struct RemoteSearchQueryTrailerInfo {
    std::optional<emby::TrailerInfo> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

struct RemoteSearchResult {
    json::Text Name;
    json::Text OriginalTitle;
    std::optional<json::StringMap> ProviderIds;
    std::optional<std::int32_t> ProductionYear;
    std::optional<std::int32_t> IndexNumber;
    std::optional<std::int32_t> IndexNumberEnd;
    std::optional<std::int32_t> ParentIndexNumber;
    std::optional<std::int32_t> SortIndexNumber;
    std::optional<std::int32_t> SortParentIndexNumber;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<json::DateTimeOffset> StartDate;
    std::optional<json::DateTimeOffset> EndDate;
    json::Text ImageUrl;
    json::Text SearchProviderName;
    json::Text GameSystem;
    json::Text Overview;
    json::Text DisambiguationComment;
    std::shared_ptr<emby::RemoteSearchResult> AlbumArtist;
    json::List<emby::RemoteSearchResult> Artists;
};

struct RemoteSubtitleInfo {
    json::Text ThreeLetterISOLanguageName;
    json::Text Id;
    json::Text ProviderName;
    json::Text Name;
    json::Text Format;
    json::Text Author;
    json::Text Comment;
    std::optional<json::DateTimeOffset> DateCreated;
    std::optional<float> CommunityRating;
    std::optional<std::int32_t> DownloadCount;
    std::optional<bool> IsHashMatch;
    std::optional<bool> IsForced;
    std::optional<bool> IsHearingImpaired;
    json::Text Language;
};

struct SubtitlesSubtitleDownloadResult {
    std::optional<std::int32_t> NewIndex;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::SongInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::AlbumInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ArtistInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::BookInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::GameInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ItemLookupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MetadataEditorInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MovieInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MusicVideoInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PersonLookupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryAlbumInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryArtistInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryBookInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryGameInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryItemLookupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryMovieInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryMusicVideoInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryPersonLookupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SeriesInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQuerySeriesInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::TrailerInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchQueryTrailerInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSearchResult)
RZ_EMBY_DECLARE_RECORD(rz::emby::RemoteSubtitleInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SubtitlesSubtitleDownloadResult)
