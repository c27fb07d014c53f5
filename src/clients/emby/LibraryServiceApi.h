#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// Similar items and item counts.
class LibraryServiceApi {
public:
    explicit LibraryServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Items/{id}/Similar with the item query and "UserId".
    std::optional<QueryResultBaseItemDto> GetItemsByIdSimilarAsync(const json::Text& id, const ItemQuery& query,
                                                                   const core::CancelToken& cancel = {}) const;
    // GET /Items/Counts?UserId=..&IsFavorite=..
    std::optional<ItemCounts> GetItemsCountsAsync(const json::Text& userId, std::optional<bool> isFavorite,
                                                  const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
