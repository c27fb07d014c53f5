#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// Items of a user.
class ItemsServiceApi {
public:
    explicit ItemsServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Users/{userId}/Items with the item query and "GenreIds".
    std::optional<QueryResultBaseItemDto> GetUsersByUseridItemsAsync(const ItemQuery& query, const json::Text& userId,
                                                                     const core::CancelToken& cancel = {}) const;
    // GET /Users/{userId}/Items/Resume with the item query.
    std::optional<QueryResultBaseItemDto> GetUsersByUseridItemsResumeAsync(const ItemQuery& query,
                                                                           const json::Text& userId,
                                                                           const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
