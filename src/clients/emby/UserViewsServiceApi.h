/*
 * Declares a client for the one route that lists a user's library views.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// The library views of a user.
class UserViewsServiceApi {
public:
    // Takes shared ownership; the pointer is not examined here but passed through Checked on each
    // request.
    explicit UserViewsServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Users/{userId}/Views?IncludeExternalContent=..
    std::optional<QueryResultBaseItemDto> GetUsersByUseridViewsAsync(const json::Text& userId,
                                                                     std::optional<bool> includeExternalContent,
                                                                     const core::CancelToken& cancel = {}) const;

private:
    // Shared, so the ApiClient lives at least as long as this object.
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
