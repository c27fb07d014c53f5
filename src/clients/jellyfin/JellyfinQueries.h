#pragma once

// Query parameters of the Jellyfin requests, one struct per operation, holding the parameters the
// program sets. A member without a value (or an empty list) is not sent. Keys are the server's
// camelCase query names; a list is sent as one key=value pair per element.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/jellyfin/JellyfinEnums.h"
#include "core/json/Guid.h"

namespace rz::jellyfin {

// GET /Items
struct GetItemsQuery {
    std::optional<json::Guid> UserId;
    std::optional<std::int32_t> StartIndex;
    std::optional<std::int32_t> Limit;
    std::optional<bool> Recursive;
    std::optional<std::string> SearchTerm;
    std::vector<jellyfin::SortOrder> SortOrder;
    std::optional<json::Guid> ParentId;
    std::vector<ItemFields> Fields;
    std::vector<BaseItemKind> IncludeItemTypes;
    std::vector<ItemFilter> Filters;
    std::optional<bool> IsFavorite;
    std::vector<ImageType> ImageTypes;
    std::vector<ItemSortBy> SortBy;
    std::vector<json::Guid> GenreIds;
    std::vector<json::Guid> PersonIds;
    std::vector<ImageType> EnableImageTypes;
};

// GET /UserViews
struct GetUserViewsQuery {
    std::optional<json::Guid> UserId;
    std::optional<bool> IncludeHidden;
};

// GET /Items/Latest
struct GetLatestMediaQuery {
    std::optional<json::Guid> UserId;
    std::optional<json::Guid> ParentId;
    std::vector<ItemFields> Fields;
    std::vector<BaseItemKind> IncludeItemTypes;
    std::optional<bool> EnableImages;
    std::vector<ImageType> EnableImageTypes;
    std::optional<std::int32_t> Limit;
};

// GET /UserItems/Resume
struct GetResumeItemsQuery {
    std::optional<json::Guid> UserId;
    std::optional<std::int32_t> Limit;
    std::vector<MediaType> MediaTypes;
    std::optional<bool> EnableImages;
};

// GET /Shows/NextUp
struct GetNextUpQuery {
    std::optional<json::Guid> UserId;
    std::optional<std::int32_t> Limit;
    std::vector<ItemFields> Fields;
    std::optional<json::Guid> SeriesId;
    std::optional<bool> EnableImages;
    std::vector<ImageType> EnableImageTypes;
};

// GET /Shows/{seriesId}/Seasons
struct GetSeasonsQuery {
    std::optional<json::Guid> UserId;
};

// GET /Shows/{seriesId}/Episodes
struct GetEpisodesQuery {
    std::optional<json::Guid> UserId;
    std::vector<ItemFields> Fields;
    std::optional<json::Guid> SeasonId;
    std::optional<std::int32_t> Limit;
    std::vector<ImageType> EnableImageTypes;
    std::optional<ItemSortBy> SortBy;
};

// GET /Items/{itemId}/Similar
struct GetSimilarItemsQuery {
    std::optional<json::Guid> UserId;
    std::optional<std::int32_t> Limit;
    std::vector<ItemFields> Fields;
};

// GET /Genres
struct GetGenresQuery {
    std::optional<std::int32_t> StartIndex;
    std::optional<std::int32_t> Limit;
    std::optional<json::Guid> ParentId;
    std::vector<ItemFields> Fields;
    std::vector<BaseItemKind> IncludeItemTypes;
    std::optional<json::Guid> UserId;
    std::vector<ItemSortBy> SortBy;
    std::vector<jellyfin::SortOrder> SortOrder;
    std::optional<bool> EnableTotalRecordCount;
};

// GET /Persons
struct GetPersonsQuery {
    std::optional<std::int32_t> Limit;
    std::vector<ItemFields> Fields;
    std::vector<ItemFilter> Filters;
    std::optional<bool> IsFavorite;
    std::optional<json::Guid> UserId;
    // Entries the favourite people list adds beside the operation's own parameters, sent under these
    // PascalCase keys: "StartIndex" as a number, "SortBy" as names joined with ",", "SortOrder" as a name.
    std::optional<std::int32_t> ExtraStartIndex;
    std::vector<ItemSortBy> ExtraSortBy;
    std::optional<jellyfin::SortOrder> ExtraSortOrder;
};

}  // namespace rz::jellyfin
