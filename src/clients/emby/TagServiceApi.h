#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// Item types of the library.
class TagServiceApi {
public:
    explicit TagServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /ItemTypes with the item query, "UserId" and "GroupProgramsBySeries".
    std::optional<QueryResultUserLibraryTagItem> GetItemtypesAsync(const ItemQuery& query,
                                                                   const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
