/*
 * Runs item requests: reading one item, the latest items and additional parts, and changing the
 * favourite and resume state. Each method checks its required arguments, builds the path and
 * query, and passes the request to ExecuteAsync with the type the reply is decoded into. Required
 * arguments are optionals, so the checks must precede the dereferencing in UserItemPath and
 * PathSegment. No state is kept between calls.
 */
#include "clients/emby/UserLibraryServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

namespace {

// Dereferences both ids without testing them, so callers run Require on each first. The collection
// is inserted as given, while the ids go through PathSegment: user "7" and item "42" with "Items"
// give /Users/7/Items/42.
std::string UserItemPath(const json::Text& userId, const char* collection, const json::Text& id) {
    return "/Users/" + ApiClient::PathSegment(*userId) + "/" + collection + "/" + ApiClient::PathSegment(*id);
}

}  // namespace

std::optional<BaseItemDto> UserLibraryServiceApi::GetUsersByUseridItemsByIdAsync(const json::Text& userId,
                                                                                 const json::Text& id,
                                                                                 const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserLibraryServiceApi", "GetUsersByUseridItemsById");
    Require(id, "id", "UserLibraryServiceApi", "GetUsersByUseridItemsById");
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<BaseItemDto>(client.CreateRequest("GET", UserItemPath(userId, "Items", id)), cancel);
}

std::optional<std::vector<BaseItemDto>> UserLibraryServiceApi::GetUsersByUseridItemsLatestAsync(
    const json::Text& userId, const ItemQuery& query, const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserLibraryServiceApi", "GetUsersByUseridItemsLatest");
    QueryParameters params;
    // The Plain form is enough here, as the user id is placed in the path below.
    AppendItemQuery(params, query, ItemQueryForm::Plain);
    const ApiClient& client = Checked(_client);
    std::string path = "/Users/" + ApiClient::PathSegment(*userId) + "/Items/Latest";
    // Decoded as a bare list, so no total count comes with it.
    return client.ExecuteAsync<std::vector<BaseItemDto>>(client.CreateRequest("GET", path, &params), cancel);
}

// Only id is required; userId is passed to PutQuery unchecked. The two share a type and userId
// comes first, with fields between them, so swapped arguments still compile.
std::optional<QueryResultBaseItemDto> UserLibraryServiceApi::GetVideosByIdAdditionalpartsAsync(
    const json::Text& userId, const json::Text& fields, const json::Text& id, std::optional<bool> enableImages,
    std::optional<std::int32_t> imageTypeLimit, const json::Text& enableImageTypes, std::optional<bool> enableUserData,
    const core::CancelToken& cancel) const {
    Require(id, "id", "UserLibraryServiceApi", "GetVideosByIdAdditionalparts");
    QueryParameters params;
    PutQuery(params, "UserId", userId);
    PutQuery(params, "Fields", fields);
    PutQuery(params, "EnableImages", enableImages);
    PutQuery(params, "ImageTypeLimit", imageTypeLimit);
    PutQuery(params, "EnableImageTypes", enableImageTypes);
    PutQuery(params, "EnableUserData", enableUserData);
    const ApiClient& client = Checked(_client);
    std::string path = "/Videos/" + ApiClient::PathSegment(*id) + "/AdditionalParts";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

std::optional<UserItemDataDto> UserLibraryServiceApi::PostUsersByUseridFavoriteitemsByIdAsync(
    const json::Text& userId, const json::Text& id, const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserLibraryServiceApi", "PostUsersByUseridFavoriteitemsById");
    Require(id, "id", "UserLibraryServiceApi", "PostUsersByUseridFavoriteitemsById");
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<UserItemDataDto>(client.CreateRequest("POST", UserItemPath(userId, "FavoriteItems", id)),
                                                cancel);
}

std::optional<UserItemDataDto> UserLibraryServiceApi::PostUsersByUseridFavoriteitemsByIdDeleteAsync(
    const json::Text& userId, const json::Text& id, const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserLibraryServiceApi", "PostUsersByUseridFavoriteitemsByIdDelete");
    Require(id, "id", "UserLibraryServiceApi", "PostUsersByUseridFavoriteitemsByIdDelete");
    const ApiClient& client = Checked(_client);
    // Removal is a POST to the favourite's path with /Delete appended, not an HTTP DELETE; without
    // the suffix the request would be the one that marks the favourite.
    return client.ExecuteAsync<UserItemDataDto>(
        client.CreateRequest("POST", UserItemPath(userId, "FavoriteItems", id) + "/Delete"), cancel);
}

std::optional<UserItemDataDto> UserLibraryServiceApi::PostUsersByUseridItemsByIdHidefromresumeAsync(
    const json::Text& userId, const json::Text& id, std::optional<bool> hide, const core::CancelToken& cancel) const {
    Require(userId, "userId", "UserLibraryServiceApi", "PostUsersByUseridItemsByIdHidefromresume");
    Require(id, "id", "UserLibraryServiceApi", "PostUsersByUseridItemsByIdHidefromresume");
    // The flag is required though its type is optional, so a caller has to choose: false is a
    // given value and not the same as leaving it out.
    Require(hide, "hide", "UserLibraryServiceApi", "PostUsersByUseridItemsByIdHidefromresume");
    QueryParameters params;
    PutQuery(params, "Hide", hide);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<UserItemDataDto>(
        client.CreateRequest("POST", UserItemPath(userId, "Items", id) + "/HideFromResume", &params), cancel);
}

}  // namespace rz::emby
