#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/QueryParameters.h"
#include "core/json/Record.h"

namespace rz::emby {

// The optional parameters shared by the item-list operations, in wire order. Lists (types, fields,
// image types, ids, sort keys) are passed as text already joined by ','.
#define RZ_EMBY_ITEM_QUERY_KEYS(X) \
    X(ArtistType, Text) \
    X(MaxOfficialRating, Text) \
    X(HasThemeSong, Bool) \
    X(HasThemeVideo, Bool) \
    X(HasSubtitles, Bool) \
    X(HasSpecialFeature, Bool) \
    X(HasTrailer, Bool) \
    X(IsSpecialSeason, Bool) \
    X(AdjacentTo, Text) \
    X(StartItemId, Text) \
    X(MinIndexNumber, Int) \
    X(MinStartDate, Text) \
    X(MaxStartDate, Text) \
    X(MinEndDate, Text) \
    X(MaxEndDate, Text) \
    X(MinPlayers, Int) \
    X(MaxPlayers, Int) \
    X(ParentIndexNumber, Int) \
    X(HasParentalRating, Bool) \
    X(IsHD, Bool) \
    X(IsUnaired, Bool) \
    X(MinCommunityRating, Double) \
    X(MinCriticRating, Double) \
    X(AiredDuringSeason, Int) \
    X(MinPremiereDate, Text) \
    X(MinDateLastSaved, Text) \
    X(MinDateLastSavedForUser, Text) \
    X(MaxPremiereDate, Text) \
    X(HasOverview, Bool) \
    X(HasImdbId, Bool) \
    X(HasTmdbId, Bool) \
    X(HasTvdbId, Bool) \
    X(ExcludeItemIds, Text) \
    X(StartIndex, Int) \
    X(Limit, Int) \
    X(Recursive, Bool) \
    X(SearchTerm, Text) \
    X(SortOrder, Text) \
    X(ParentId, Text) \
    X(Fields, Text) \
    X(ExcludeItemTypes, Text) \
    X(IncludeItemTypes, Text) \
    X(AnyProviderIdEquals, Text) \
    X(Filters, Text) \
    X(IsFavorite, Bool) \
    X(IsMovie, Bool) \
    X(IsSeries, Bool) \
    X(IsFolder, Bool) \
    X(IsNews, Bool) \
    X(IsKids, Bool) \
    X(IsSports, Bool) \
    X(IsNew, Bool) \
    X(IsPremiere, Bool) \
    X(IsNewOrPremiere, Bool) \
    X(IsRepeat, Bool) \
    X(ProjectToMedia, Bool) \
    X(MediaTypes, Text) \
    X(ImageTypes, Text) \
    X(SortBy, Text) \
    X(IsPlayed, Bool) \
    X(Genres, Text) \
    X(OfficialRatings, Text) \
    X(Tags, Text) \
    X(ExcludeTags, Text) \
    X(Years, Text) \
    X(EnableImages, Bool) \
    X(EnableUserData, Bool) \
    X(ImageTypeLimit, Int) \
    X(EnableImageTypes, Text) \
    X(Person, Text) \
    X(PersonIds, Text) \
    X(PersonTypes, Text) \
    X(Studios, Text) \
    X(StudioIds, Text) \
    X(Artists, Text) \
    X(ArtistIds, Text) \
    X(Albums, Text) \
    X(Ids, Text) \
    X(VideoTypes, Text) \
    X(Containers, Text) \
    X(AudioCodecs, Text) \
    X(AudioLayouts, Text) \
    X(VideoCodecs, Text) \
    X(ExtendedVideoTypes, Text) \
    X(SubtitleCodecs, Text) \
    X(Path, Text) \
    X(MinOfficialRating, Text) \
    X(IsLocked, Bool) \
    X(IsPlaceHolder, Bool) \
    X(HasOfficialRating, Bool) \
    X(GroupItemsIntoCollections, Bool) \
    X(Is3D, Bool) \
    X(SeriesStatus, Text) \
    X(NameStartsWithOrGreater, Text) \
    X(ArtistStartsWithOrGreater, Text) \
    X(AlbumArtistStartsWithOrGreater, Text) \
    X(NameStartsWith, Text) \
    X(NameLessThan, Text)

struct ItemQuery {
    using Text = json::Text;
    using Bool = std::optional<bool>;
    using Int = std::optional<std::int32_t>;
    using Double = std::optional<double>;
#define RZ_EMBY_ITEM_QUERY_MEMBER(name, kind) kind name;
    RZ_EMBY_ITEM_QUERY_KEYS(RZ_EMBY_ITEM_QUERY_MEMBER)
#undef RZ_EMBY_ITEM_QUERY_MEMBER

    // Sent only by the operations that take them (see ItemQueryForm).
    Text GenreIds;                       // user items: after "Genres"
    Text TagIds;                         // user items: after "Tags"
    Text UserId;                         // genres, persons, similar, seasons, episodes, item types: after "Path"
    Bool GroupProgramsBySeries;          // item types: last
    Int Season;                          // episodes: first
    Text SeasonId;                       // episodes: second
};

// Which extra keys an operation adds to the shared set.
enum class ItemQueryForm {
    Plain,             // the shared keys only
    WithGenreIds,      // + GenreIds, TagIds
    WithUserId,        // + UserId
    ItemTypes,         // + UserId, GroupProgramsBySeries
    Episodes,          // Season, SeasonId first, + UserId
};

// Adds every parameter that holds a value, in wire order.
void AppendItemQuery(QueryParameters& query, const ItemQuery& values, ItemQueryForm form);

}  // namespace rz::emby
