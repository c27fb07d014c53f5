/*
 * Builds and runs GET requests for the episodes, seasons and next-up entries of series. Each
 * method checks its required id, fills a local QueryParameters, obtains the client through Checked
 * and hands the finished request to ExecuteAsync, which decodes the reply. The object changes
 * nothing between calls, and despite the Async names the result comes back as a plain optional,
 * not a future.
 */
#include "clients/emby/TvShowsServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<QueryResultBaseItemDto> TvShowsServiceApi::GetShowsByIdEpisodesAsync(const json::Text& id,
                                                                                   const ItemQuery& query,
                                                                                   const core::CancelToken& cancel) const {
    // Must come before PathSegment(*id) below: id is an optional and is dereferenced there without
    // a further test.
    Require(id, "id", "TvShowsServiceApi", "GetShowsByIdEpisodes");
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::Episodes);
    const ApiClient& client = Checked(_client);
    // The id goes through PathSegment because it becomes one segment of the path; with id "42" the
    // path is /Shows/42/Episodes.
    std::string path = "/Shows/" + ApiClient::PathSegment(*id) + "/Episodes";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

std::optional<QueryResultBaseItemDto> TvShowsServiceApi::GetShowsByIdSeasonsAsync(const json::Text& id,
                                                                                  const ItemQuery& query,
                                                                                  const core::CancelToken& cancel) const {
    Require(id, "id", "TvShowsServiceApi", "GetShowsByIdSeasons");
    QueryParameters params;
    AppendItemQuery(params, query, ItemQueryForm::WithUserId);
    const ApiClient& client = Checked(_client);
    std::string path = "/Shows/" + ApiClient::PathSegment(*id) + "/Seasons";
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", path, &params), cancel);
}

// Unlike the two methods above, the user id travels in the query, so nothing is inserted into the
// path. Several neighbouring parameters share the json::Text type, so swapping fields, seriesId
// and parentId in a call still compiles.
std::optional<QueryResultBaseItemDto> TvShowsServiceApi::GetShowsNextupAsync(
    const json::Text& userId, std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit,
    const json::Text& fields, const json::Text& seriesId, const json::Text& parentId, std::optional<bool> enableImages,
    std::optional<std::int32_t> imageTypeLimit, const json::Text& enableImageTypes, std::optional<bool> enableUserData,
    const core::CancelToken& cancel) const {
    Require(userId, "userId", "TvShowsServiceApi", "GetShowsNextup");
    QueryParameters params;
    PutQuery(params, "UserId", userId);
    PutQuery(params, "StartIndex", startIndex);
    PutQuery(params, "Limit", limit);
    PutQuery(params, "Fields", fields);
    PutQuery(params, "SeriesId", seriesId);
    PutQuery(params, "ParentId", parentId);
    PutQuery(params, "EnableImages", enableImages);
    PutQuery(params, "ImageTypeLimit", imageTypeLimit);
    PutQuery(params, "EnableImageTypes", enableImageTypes);
    PutQuery(params, "EnableUserData", enableUserData);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<QueryResultBaseItemDto>(client.CreateRequest("GET", "/Shows/NextUp", &params), cancel);
}

}  // namespace rz::emby
