#include "clients/emby/ItemsServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultBaseItemDto> ItemsServiceApi::GetUsersByUseridItemsAsync(const ItemQuery& query,
                                                                                  const json::Text& userId,
                                                                                  const core::CancelToken& cancel) const {
    Require(userId, "userId", "ItemsServiceApi", "GetUsersByUseridItems");
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::WithGenreIds);
    const ApiClient& client = Checked(_client);
    std::string path = "/Users/" + ApiClient::PathSegment(*userId) + "/Items";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

std::optional<QueryResultBaseItemDto> ItemsServiceApi::GetUsersByUseridItemsResumeAsync(
    const ItemQuery& query, const json::Text& userId, const core::CancelToken& cancel) const {
    Require(userId, "userId", "ItemsServiceApi", "GetUsersByUseridItemsResume");
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::Plain);
    const ApiClient& client = Checked(_client);
    std::string path = "/Users/" + ApiClient::PathSegment(*userId) + "/Items/Resume";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

}  // namespace rz::emby
