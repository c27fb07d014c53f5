#pragma once

// The program's own records of a media server's library, the same for Emby and Jellyfin: what the
// library pages show of an item, a person, a user and the counts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/DateTimeOffset.h"

namespace rz::app {

// The kinds of items the pages tell apart; Other for any kind they do not.
enum class MediaItemKind {
    Other,
    Movie,
    Series,
    Season,
    Episode,
    Video,
    Folder,
    CollectionFolder,
    UserView,
    BoxSet,
    Playlist,
    Person,
    Genre,
    MusicVideo,
    Trailer,
    Tag,
};

// The kind of the server's type name ("Movie", "Series", ...); Other for any other name.
MediaItemKind MediaItemKindOf(std::string_view typeName);
// The server's type name of a kind; empty for Other.
std::string_view MediaItemKindName(MediaItemKind kind);

enum class MediaImageKind { Primary, Backdrop, Thumb, Logo };

// An image of an item: the item that owns it (the item itself, or its parent for inherited backdrops
// and thumbs) and its tag.
struct MediaImage {
    std::string ItemId;
    std::string Tag;

    friend bool operator==(const MediaImage&, const MediaImage&) = default;
};

// The signed-in user's data of an item.
struct MediaUserData {
    bool Played = false;
    bool IsFavorite = false;
    std::optional<std::int64_t> PlaybackPositionTicks;
    std::optional<double> PlayedPercentage;
    std::optional<std::int32_t> UnplayedItemCount;
    std::optional<json::DateTimeOffset> LastPlayedDate;
};

// A link of an item to another site.
struct MediaLink {
    std::string Name;
    std::string Url;

    friend bool operator==(const MediaLink&, const MediaLink&) = default;
};

// A genre of an item; the name may be empty.
struct MediaGenre {
    std::string Id;
    std::string Name;

    friend bool operator==(const MediaGenre&, const MediaGenre&) = default;
};

// A person credited on an item.
struct MediaPerson {
    std::string Id;
    std::string Name;
    std::string Role;
    std::string Type;  // "Actor", "Director", ...
    std::string PrimaryImageTag;
};

struct MediaItem {
    std::string Id;
    std::string Name;
    MediaItemKind Kind = MediaItemKind::Other;
    std::string TypeName;        // the server's own name of the kind
    std::string CollectionType;  // of a library view: "movies", "tvshows", ...
    bool IsFolder = false;
    std::string Overview;
    std::string OfficialRating;
    std::optional<float> CommunityRating;
    std::optional<float> CriticRating;
    std::optional<std::int32_t> ProductionYear;
    std::optional<json::DateTimeOffset> PremiereDate;
    std::optional<json::DateTimeOffset> EndDate;
    std::optional<std::int64_t> RunTimeTicks;
    std::optional<std::int32_t> IndexNumber;        // episode or season number
    std::optional<std::int32_t> ParentIndexNumber;  // season number of an episode
    std::optional<std::int32_t> ChildCount;
    std::string ParentId;
    std::string SeriesId;
    std::string SeriesName;
    std::string SeasonId;
    std::string SeasonName;
    std::vector<std::string> Genres;
    std::vector<std::string> ProductionLocations;  // of a person: the birthplace first
    std::vector<MediaLink> ExternalUrls;
    // The lists a library view offers as the server names them ("movies", "series", "tags", ...);
    // Emby only.
    std::vector<std::string> SubViews;
    std::vector<MediaPerson> People;
    std::map<MediaImageKind, MediaImage> Images;
    // The series' or season's thumb and first backdrop as the server names them for the item, also
    // when the item has pictures of its own (empty when it names none).
    MediaImage ParentThumb;
    MediaImage ParentBackdrop;
    MediaUserData UserData;
    std::string MediaType;  // "Video", "Audio", ...; Emby only
    std::string OriginalTitle;
    std::vector<std::string> Studios;
    // The genres with their ids (Emby: a number in decimal), in the server's order.
    std::vector<MediaGenre> GenreItems;
    // The item's own backdrop tags, in the server's order.
    std::vector<std::string> BackdropTags;
    // The item lists image tags of its own (of any kind).
    bool HasImageTags = false;
    // The ids of the item on other sites ("Imdb", "Tmdb", "Tvdb", ...), in the server's order.
    std::vector<std::pair<std::string, std::string>> ProviderIds;
};

// One page of a list and the size of the whole list.
struct MediaItemPage {
    std::vector<MediaItem> Items;
    std::int32_t TotalCount = 0;
};

enum class MediaSortBy { Default, SortName, DateCreated, PremiereDate, ProductionYear, CommunityRating, DatePlayed, Runtime, Random };
enum class MediaSortOrder { Ascending, Descending };

// The two requests of the user's favourite people: the favourites page's row (on Emby by name with
// the pictures' aspect ratio, whatever sort is given; on Jellyfin unsorted), or the full list of its
// own page (recursive on Emby, with the pictures' aspect ratio on Jellyfin).
enum class FavoritePeople { Row, List };

// A query of the library's items; members without a value are not sent.
struct MediaItemQuery {
    std::string ParentId;
    std::vector<MediaItemKind> Types;
    bool Recursive = true;
    std::optional<std::int32_t> StartIndex;
    std::optional<std::int32_t> Limit;
    MediaSortBy SortBy = MediaSortBy::Default;
    // The server's sort fields joined by commas ("ProductionYear,SortName"); replaces SortBy when
    // not empty. A Jellyfin server fails the query on a name it does not know.
    std::string SortFields;
    MediaSortOrder SortOrder = MediaSortOrder::Ascending;
    // Emby's extra members to return, joined by commas; empty: the list members. Jellyfin always
    // returns its list members.
    std::string Fields;
    // Only the paging, sort, kind and filter members: Emby gets no Fields and no EnableUserData,
    // Jellyfin asks for the pictures' aspect ratio alone (the favourite episodes' list).
    bool Bare = false;
    // A row of the favourites page: the favourites are asked for as a filter (Emby's Filters
    // "IsFavorite", Jellyfin's filters [IsFavorite]) and besides it only the paging, sort, kind and
    // field members go: Emby gets Fields but no EnableUserData; Jellyfin the pictures' aspect ratio
    // as its one field, and no field at all for episodes.
    bool FavoritesRow = false;
    std::optional<bool> IsFavorite;
    std::optional<bool> IsPlayed;
    std::string SearchTerm;
    std::vector<std::string> GenreIds;
    // Items carrying these tags (Emby's tag items); a Jellyfin server lists no items by tag id.
    std::vector<std::string> TagIds;
    std::vector<std::string> PersonIds;
    // Emby's image kinds to return ("Primary,Backdrop,Thumb"); empty: not sent. Jellyfin: not sent.
    std::string ImageTypes;
};

// The signed-in user as the account line shows it.
struct MediaUser {
    std::string Name;
    std::string AvatarUrl;  // empty without a picture
};

struct MediaItemCounts {
    std::optional<std::int32_t> Movies;
    std::optional<std::int32_t> Series;
    std::optional<std::int32_t> Episodes;
};

}  // namespace rz::app
