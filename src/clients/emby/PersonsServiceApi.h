#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"

namespace rz::emby {

// Persons of the library, as items.
class PersonsServiceApi {
public:
    explicit PersonsServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Persons with the item query and "UserId".
    std::optional<QueryResultBaseItemDto> GetPersonsAsync(const ItemQuery& query, const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
