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

// What every look-up record carries after its own members. Not a record itself: each look-up record is a type of
// its own and lists these members in its descriptor.
struct ItemLookupMembers {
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

struct ItemLookupInfo : ItemLookupMembers {};
struct MovieInfo : ItemLookupMembers {};
struct TrailerInfo : ItemLookupMembers {};
struct PersonLookupInfo : ItemLookupMembers {};
struct GameInfo : ItemLookupMembers {};
struct ArtistInfo : ItemLookupMembers {};

struct SeriesInfo : ItemLookupMembers {
    std::optional<json::DateTimeOffset> EpisodeAirDate;
    emby::SeriesDisplayOrder DisplayOrder{};
};

struct SongInfo : ItemLookupMembers {
    json::List<std::string> AlbumArtists;
    json::Text Album;
    json::List<std::string> Artists;
    json::List<std::string> Composers;
};

struct AlbumInfo : ItemLookupMembers {
    json::List<std::string> AlbumArtists;
    json::List<emby::SongInfo> SongInfos;
};

struct MusicVideoInfo : ItemLookupMembers {
    json::List<std::string> Artists;
};

struct BookInfo : ItemLookupMembers {
    json::Text SeriesName;
};

// A remote metadata search for one kind of item; each kind is a record of its own.
template <class Info>
struct RemoteSearchQuery {
    std::optional<Info> SearchInfo;
    std::optional<std::int64_t> ItemId;
    json::Text SearchProviderName;
    json::List<std::string> Providers;
    std::optional<bool> IncludeDisabledProviders;
};

using RemoteSearchQueryAlbumInfo = RemoteSearchQuery<AlbumInfo>;
using RemoteSearchQueryArtistInfo = RemoteSearchQuery<ArtistInfo>;
using RemoteSearchQueryBookInfo = RemoteSearchQuery<BookInfo>;
using RemoteSearchQueryGameInfo = RemoteSearchQuery<GameInfo>;
using RemoteSearchQueryItemLookupInfo = RemoteSearchQuery<ItemLookupInfo>;
using RemoteSearchQueryMovieInfo = RemoteSearchQuery<MovieInfo>;
using RemoteSearchQueryMusicVideoInfo = RemoteSearchQuery<MusicVideoInfo>;
using RemoteSearchQueryPersonLookupInfo = RemoteSearchQuery<PersonLookupInfo>;
using RemoteSearchQuerySeriesInfo = RemoteSearchQuery<SeriesInfo>;
using RemoteSearchQueryTrailerInfo = RemoteSearchQuery<TrailerInfo>;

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

struct MetadataEditorInfo {
    json::List<emby::ParentalRating> ParentalRatingOptions;
    json::List<emby::GlobalizationCountryInfo> Countries;
    json::List<emby::GlobalizationCultureDto> Cultures;
    json::List<emby::ExternalIdInfo> ExternalIdInfos;
    json::List<emby::ExternalIdInfo> PersonExternalIdInfos;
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
