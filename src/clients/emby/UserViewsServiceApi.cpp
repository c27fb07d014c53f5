/*
 * Fetches the library views of one user with a GET request whose path holds the user id and whose
 * query holds one flag.
 */
#include "clients/emby/UserViewsServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultBaseItemDto> UserViewsServiceApi::GetUsersByUseridViewsAsync(
    const json::Text& userId, std::optional<bool> includeExternalContent, const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserViewsServiceApi", "GetUsersByUseridViews");
    // The flag is optional in type but required by this method; false is a given value and differs
    // from an absent one.
    Require(includeExternalContent, "includeExternalContent", "UserViewsServiceApi", "GetUsersByUseridViews");
    QueryParameters params;
    PutQuery(params, "IncludeExternalContent", includeExternalContent);
    const ApiClient& client = Checked(_client);
    std::string path = "/Users/" + ApiClient::PathSegment(*userId) + "/Views";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

}  // namespace rz::emby
