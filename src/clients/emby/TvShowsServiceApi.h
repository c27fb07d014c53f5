#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// Seasons, episodes and next up of series.
class TvShowsServiceApi {
public:
    explicit TvShowsServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Shows/{id}/Episodes with "Season", "SeasonId", the item query and "UserId".
    std::optional<QueryResultBaseItemDto> GetShowsByIdEpisodesAsync(const json::Text& id, const ItemQuery& query,
                                                                    const core::CancelToken& cancel = {}) const;
    // GET /Shows/{id}/Seasons with the item query and "UserId".
    std::optional<QueryResultBaseItemDto> GetShowsByIdSeasonsAsync(const json::Text& id, const ItemQuery& query,
                                                                   const core::CancelToken& cancel = {}) const;
    // GET /Shows/NextUp
    std::optional<QueryResultBaseItemDto> GetShowsNextupAsync(
        const json::Text& userId, std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit,
        const json::Text& fields, const json::Text& seriesId, const json::Text& parentId,
        std::optional<bool> enableImages, std::optional<std::int32_t> imageTypeLimit,
        const json::Text& enableImageTypes, std::optional<bool> enableUserData,
        const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
