#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/library/lists/FilterConditionViewModel.h"
#include "app/servers/MediaServerDialect.h"

namespace rz::app {

// The sort filters the library pages offer: the server's sort fields, the text key's suffix after
// "Condition_" and the first direction.
namespace sort_filters {
inline const FilterEntry kFileName{"Filename", "FileName", true};
inline const FilterEntry kTitle{"SortName", "Title", true};
inline const FilterEntry kPublishDate{"ProductionYear,PremiereDate,SortName", "PublishDate", false};
inline const FilterEntry kYear{"ProductionYear,SortName", "Year", false};
inline const FilterEntry kDateCreated{"DateCreated,SortName", "DateCreated", false};
inline const FilterEntry kContentAdded{"DateLastContentAdded,SortName", "DateLastContentAdded", false};
inline const FilterEntry kCriticRating{"CriticRating,SortName", "CriticRating", false};
// The community rating, named for IMDb on Emby.
inline const FilterEntry kImdbRating{"CommunityRating,SortName", "ImdbRating", false};
inline const FilterEntry kCommunityRating{"CommunityRating,SortName", "CommunityRating", false};
inline const FilterEntry kDatePlayed{"DatePlayed,SortName", "DatePlayed", false};
inline const FilterEntry kRuntime{"Runtime,SortName", "Runtime", true};
inline const FilterEntry kPlayCount{"PlayCount,SortName", "PlayCount", false};
}  // namespace sort_filters

// The filters of a list of movies, and of series, on the server.
std::vector<FilterEntry> MovieFilterEntries(const MediaServerDialect& server);
std::vector<FilterEntry> SeriesFilterEntries(const MediaServerDialect& server);

// What a paged list page lists; the paging, the requests and the sort state are the view model's.
struct ListPageKind {
    enum class Subject { None, Genre, Person, Playlist };

    // The page part of the active filter key; empty: the item types.
    std::string Identifier;
    // The item types to list, server names joined by commas; empty: any. A genre page lists the
    // types its genre card carries instead.
    std::string IncludeTypes;
    Subject SubjectKind = Subject::None;
    // Favourites only (true), or no restriction (none).
    std::optional<bool> IsFavorite;
    // The sort filters offered on the server, in menu order.
    std::function<std::vector<FilterEntry>(const MediaServerDialect&)> Filters;
    // The filter id active until the user picks one.
    std::function<std::string(const MediaServerDialect&)> DefaultSortBy;
    // Emby's extra fields for the sort id in force.
    std::function<std::string(const std::string& sortId)> EmbyFields;
    // The page asks for one page only (the playlists).
    bool SinglePage = false;
};

// The library pages: movies, series, box sets, playlists, a genre's items, a person's movies and
// series, a playlist's entries.
ListPageKind MoviesPageKind();
ListPageKind SeriesPageKind();
ListPageKind BoxSetsPageKind();
ListPageKind PlaylistsPageKind();
ListPageKind GenrePageKind();
ListPageKind PersonMoviesPageKind();
ListPageKind PersonSeriesPageKind();
ListPageKind PlaylistEntriesPageKind();

}  // namespace rz::app
