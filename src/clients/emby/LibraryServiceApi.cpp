#include "clients/emby/LibraryServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultBaseItemDto> LibraryServiceApi::GetItemsByIdSimilarAsync(const json::Text& id,
                                                                                  const ItemQuery& query,
                                                                                  const core::CancelToken& cancel) const {
    Require(id, "id", "LibraryServiceApi", "GetItemsByIdSimilar");
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::WithUserId);
    const ApiClient& client = Checked(_client);
    std::string path = "/Items/" + ApiClient::PathSegment(*id) + "/Similar";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

std::optional<ItemCounts> LibraryServiceApi::GetItemsCountsAsync(const json::Text& userId,
                                                                 std::optional<bool> isFavorite,
                                                                 const core::CancelToken& cancel) const {
    QueryParameters params;
    PutQuery(params, "UserId", userId);
    PutQuery(params, "IsFavorite", isFavorite);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<ItemCounts>(client.CreateRequest("GET", "/Items/Counts", &params), cancel);
}

}  // namespace rz::emby
