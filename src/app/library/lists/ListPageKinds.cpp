/*
 * Describes each library page as a value that the list view model reads. The factories start from
 * MakeKind or from another page's kind and override what differs. Filters and default sort are
 * functions of the server's dialect, so they are settled only once a server is known. A filter's
 * id serves both as the sort fields sent and as part of its settings key, so changing an id also
 * abandons the direction stored for it.
 */
#include "app/library/lists/ListPageKinds.h"

#include "core/Text.h"

namespace rz::app {
namespace {

using namespace sort_filters;

// The id must equal the default sort of the playlist entries page, or that filter would not start
// out active.
const FilterEntry kPlaylistOrder{"ListItemOrder", "PlaylistOrder", true};
const FilterEntry kAlbum{"Album,ParentIndexNumber,IndexNumber", "Album", true};
const FilterEntry kArtist{"Artist,Album,ParentIndexNumber,IndexNumber", "Artist", true};
// Shares its label with kPublishDate but has another id, so its direction is remembered
// separately.
const FilterEntry kPlaylistPublishDate{"ProductionYear,SortName", "PublishDate", false};

std::string SortName(const MediaServerDialect&) { return "SortName"; }

// "CriticRating" when the sort is by critic rating, else "CommunityRating".
std::string RatingField(const std::string& sortId) {
    return core::ContainsIgnoreCaseAscii(sortId, "CriticRating") ? "CriticRating" : "CommunityRating";
}

ListPageKind MakeKind(std::string includeTypes, std::function<std::vector<FilterEntry>(const MediaServerDialect&)> filters,
                  std::function<std::string(const std::string&)> fields) {
    ListPageKind page;
    page.IncludeTypes = std::move(includeTypes);
    page.Filters = std::move(filters);
    // The same id as kTitle, so pages offering that filter start with it active.
    page.DefaultSortBy = SortName;
    page.EmbyFields = std::move(fields);
    return page;
}

// For "CriticRating,SortName" this gives "ProductionYear,CriticRating,PrimaryImageAspectRatio";
// for "SortName" the middle field is CommunityRating.
std::string MovieFields(const std::string& sortId) {
    return "ProductionYear," + RatingField(sortId) + ",PrimaryImageAspectRatio";
}
std::string SeriesFields(const std::string& sortId) {
    return "ChildCount,ProductionYear," + RatingField(sortId) + ",PrimaryImageAspectRatio";
}

}  // namespace

// The order here is the menu order. kImdbRating and kCommunityRating have the same id, so just one
// of them is offered; AddFilters would skip the second.
std::vector<FilterEntry> MovieFilterEntries(const MediaServerDialect& server) {
    std::vector<FilterEntry> out;
    if (server.SortsByFileName) out.push_back(kFileName);
    out.insert(out.end(), {kTitle, kPublishDate, kYear, kDateCreated});
    if (server.SortsByCriticRatings)
        out.insert(out.end(), {kCriticRating, kImdbRating});
    else
        out.push_back(kCommunityRating);
    out.insert(out.end(), {kDatePlayed, kRuntime, kPlayCount});
    return out;
}

std::vector<FilterEntry> SeriesFilterEntries(const MediaServerDialect& server) {
    std::vector<FilterEntry> out{kTitle, kPublishDate, kYear, kDateCreated, kContentAdded};
    if (server.SortsByCriticRatings)
        out.insert(out.end(), {kCriticRating, kImdbRating});
    else
        out.push_back(kCommunityRating);
    out.insert(out.end(), {kDatePlayed, kRuntime});
    return out;
}

ListPageKind MoviesPageKind() { return MakeKind("Movie", MovieFilterEntries, MovieFields); }
ListPageKind SeriesPageKind() { return MakeKind("Series", SeriesFilterEntries, SeriesFields); }

ListPageKind BoxSetsPageKind() {
    auto page = MakeKind(
        "BoxSet",
        [](const MediaServerDialect&) {
            return std::vector<FilterEntry>{kTitle, kPublishDate, kYear, kDateCreated, kDatePlayed, kRuntime, kPlayCount};
        },
        [](const std::string&) { return std::string("ChildCount,PrimaryImageAspectRatio"); });
    // The key keeps the servers' own spelling of the type.
    page.Identifier = "Boxset";
    return page;
}

ListPageKind PlaylistsPageKind() {
    auto page = MakeKind(
        "Playlist", [](const MediaServerDialect&) { return std::vector<FilterEntry>(); },
        [](const std::string&) { return std::string("PrimaryImageAspectRatio"); });
    // LoadItemsAsync does not test this flag. It reaches the view as loadsMore, and whoever asks
    // for further pages has to respect it.
    page.SinglePage = true;
    return page;
}

ListPageKind GenrePageKind() {
    auto page = MakeKind("Series,Movie,Video", MovieFilterEntries,
                     [](const std::string&) { return std::string("ProductionYear,EndDate,PrimaryImageAspectRatio"); });
    // Keeps one active filter for the page, whatever types the genre card carries.
    page.Identifier = "GenreDetail";
    page.SubjectKind = ListPageKind::Subject::Genre;
    return page;
}

// The identifier stays empty, so the key is built from "Movie" and the active filter is shared
// with the movies page. The person's series page shares with the series page in the same way.
ListPageKind PersonMoviesPageKind() {
    auto page = MoviesPageKind();
    page.SubjectKind = ListPageKind::Subject::Person;
    return page;
}

ListPageKind PersonSeriesPageKind() {
    auto page = SeriesPageKind();
    page.SubjectKind = ListPageKind::Subject::Person;
    return page;
}

ListPageKind PlaylistEntriesPageKind() {
    auto page = MakeKind(
        "",
        [](const MediaServerDialect& server) {
            std::vector<FilterEntry> out;
            if (server.KeepsPlaylistOrder) out.push_back(kPlaylistOrder);
            out.insert(out.end(), {kAlbum, kArtist, kTitle, kRuntime, kPlaylistPublishDate});
            return out;
        },
        [](const std::string&) { return std::string("ChildCount,ProductionYear,PrimaryImageAspectRatio"); });
    // Needed because the item types are empty: without it the page part of the active filter key
    // would be empty too.
    page.Identifier = "PlaylistDetail";
    page.SubjectKind = ListPageKind::Subject::Playlist;
    // Follows the same flag as the filter table above, so the default is always an id the table
    // offers.
    page.DefaultSortBy = [](const MediaServerDialect& server) {
        return std::string(server.KeepsPlaylistOrder ? "ListItemOrder" : "SortName");
    };
    return page;
}

}  // namespace rz::app
