// Descriptors of the Emby records: metadata look-up: what is known of an item to identify, remote search queries and
// their results, and the choices of the metadata editor.
#include "clients/emby/RecordsLookup.h"
#include "clients/emby/ProviderIds.h"

// The members every look-up record lists after its own.
#define RZ_EMBY_LOOKUP_FIELDS \
    RZ_FIELD(Name), RZ_FIELD(Path), RZ_FIELD(MetadataLanguage), RZ_FIELD(MetadataCountryCode), \
    RZ_FIELD(MetadataLanguages), RZ_FIELD(ProviderIds, rz::emby::ProviderIdDictionaryConverter), RZ_FIELD(Year), RZ_FIELD(IndexNumber), \
    RZ_FIELD(ParentIndexNumber), RZ_FIELD(PremiereDate), RZ_FIELD(IsAutomated), RZ_FIELD(EnableAdultMetadata)

// The members of every remote search query.
#define RZ_EMBY_SEARCH_QUERY_FIELDS \
    RZ_FIELD(SearchInfo), RZ_FIELD(ItemId), RZ_FIELD(SearchProviderName), RZ_FIELD(Providers), \
    RZ_FIELD(IncludeDisabledProviders)

RZ_RECORD(rz::emby::SongInfo,
          RZ_FIELD(AlbumArtists),
          RZ_FIELD(Album),
          RZ_FIELD(Artists),
          RZ_FIELD(Composers),
          RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::SongInfo)

RZ_RECORD(rz::emby::AlbumInfo,
          RZ_FIELD(AlbumArtists),
          RZ_FIELD(SongInfos),
          RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::AlbumInfo)

RZ_RECORD(rz::emby::ArtistInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::ArtistInfo)

RZ_RECORD(rz::emby::BookInfo,
          RZ_FIELD(SeriesName),
          RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::BookInfo)

RZ_RECORD(rz::emby::GameInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::GameInfo)

RZ_RECORD(rz::emby::ItemLookupInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::ItemLookupInfo)

RZ_RECORD(rz::emby::MetadataEditorInfo,
          RZ_FIELD(ParentalRatingOptions),
          RZ_FIELD(Countries),
          RZ_FIELD(Cultures),
          RZ_FIELD(ExternalIdInfos),
          RZ_FIELD(PersonExternalIdInfos))
RZ_EMBY_DEFINE_RECORD(rz::emby::MetadataEditorInfo)

RZ_RECORD(rz::emby::MovieInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::MovieInfo)

RZ_RECORD(rz::emby::MusicVideoInfo,
          RZ_FIELD(Artists),
          RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::MusicVideoInfo)

RZ_RECORD(rz::emby::PersonLookupInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::PersonLookupInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryAlbumInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryAlbumInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryArtistInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryArtistInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryBookInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryBookInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryGameInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryGameInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryItemLookupInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryItemLookupInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryMovieInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryMovieInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryMusicVideoInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryMusicVideoInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryPersonLookupInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryPersonLookupInfo)

RZ_RECORD(rz::emby::SeriesInfo,
          RZ_FIELD(EpisodeAirDate),
          RZ_FIELD(DisplayOrder),
          RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::SeriesInfo)

RZ_RECORD(rz::emby::RemoteSearchQuerySeriesInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQuerySeriesInfo)

RZ_RECORD(rz::emby::TrailerInfo, RZ_EMBY_LOOKUP_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::TrailerInfo)

RZ_RECORD(rz::emby::RemoteSearchQueryTrailerInfo, RZ_EMBY_SEARCH_QUERY_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchQueryTrailerInfo)

RZ_RECORD(rz::emby::RemoteSearchResult,
          RZ_FIELD(Name),
          RZ_FIELD(OriginalTitle),
          RZ_FIELD(ProviderIds, rz::emby::ProviderIdDictionaryConverter),
          RZ_FIELD(ProductionYear),
          RZ_FIELD(IndexNumber),
          RZ_FIELD(IndexNumberEnd),
          RZ_FIELD(ParentIndexNumber),
          RZ_FIELD(SortIndexNumber),
          RZ_FIELD(SortParentIndexNumber),
          RZ_FIELD(PremiereDate),
          RZ_FIELD(StartDate),
          RZ_FIELD(EndDate),
          RZ_FIELD(ImageUrl),
          RZ_FIELD(SearchProviderName),
          RZ_FIELD(GameSystem),
          RZ_FIELD(Overview),
          RZ_FIELD(DisambiguationComment),
          RZ_FIELD(AlbumArtist),
          RZ_FIELD(Artists))
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSearchResult)

RZ_RECORD(rz::emby::RemoteSubtitleInfo,
          RZ_FIELD(ThreeLetterISOLanguageName),
          RZ_FIELD(Id),
          RZ_FIELD(ProviderName),
          RZ_FIELD(Name),
          RZ_FIELD(Format),
          RZ_FIELD(Author),
          RZ_FIELD(Comment),
          RZ_FIELD(DateCreated),
          RZ_FIELD(CommunityRating),
          RZ_FIELD(DownloadCount),
          RZ_FIELD(IsHashMatch),
          RZ_FIELD(IsForced),
          RZ_FIELD(IsHearingImpaired),
          RZ_FIELD(Language))
RZ_EMBY_DEFINE_RECORD(rz::emby::RemoteSubtitleInfo)

RZ_RECORD(rz::emby::SubtitlesSubtitleDownloadResult, RZ_FIELD(NewIndex))
RZ_EMBY_DEFINE_RECORD(rz::emby::SubtitlesSubtitleDownloadResult)
