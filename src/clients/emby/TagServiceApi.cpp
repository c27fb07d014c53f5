/*
 * Sends the item-types query as one GET request and returns the decoded reply, with the query
 * rendered by AppendItemQuery before the client is looked at.
 */
#include "clients/emby/TagServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultUserLibraryTagItem> TagServiceApi::GetItemtypesAsync(const ItemQuery& query,
                                                                              const core::CancelToken& cancel) const {
    QueryParameters params;
    // The ItemTypes form selects which parameters are written for this route.
    AppendItemQuery(params, query, ItemQueryForm::ItemTypes);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<QueryResultUserLibraryTagItem>(client.CreateRequest("GET", "/ItemTypes", &params),
                                                              cancel);
}

}  // namespace rz::emby
