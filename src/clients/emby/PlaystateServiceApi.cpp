#include "clients/emby/PlaystateServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

namespace {

std::string PlayedItemPath(const json::Text& userId, const json::Text& id) {
    return "/Users/" + ApiClient::PathSegment(*userId) + "/PlayedItems/" + ApiClient::PathSegment(*id);
}

template <class Body>
core::HttpResponse PostReport(const ApiClient& client, const char* path, const Body& body,
                              const core::CancelToken& cancel) {
    ApiRequest request = client.CreateRequest("POST", path);
    ApiClient::SetJsonBody(request, body);
    return client.SendAsync(std::move(request), cancel);
}

}  // namespace

std::optional<UserItemDataDto> PlaystateServiceApi::DeleteUsersByUseridPlayeditemsByIdAsync(
    const json::Text& userId, const json::Text& id, const core::CancelToken& cancel) const {
    Require(userId, "userId", "PlaystateServiceApi", "DeleteUsersByUseridPlayeditemsById");
    Require(id, "id", "PlaystateServiceApi", "DeleteUsersByUseridPlayeditemsById");
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<UserItemDataDto>(client.CreateRequest("DELETE", PlayedItemPath(userId, id)), cancel);
}

std::optional<UserItemDataDto> PlaystateServiceApi::PostUsersByUseridPlayeditemsByIdAsync(
    const json::Text& userId, const json::Text& datePlayed, const json::Text& id,
    const core::CancelToken& cancel) const {
    Require(userId, "userId", "PlaystateServiceApi", "PostUsersByUseridPlayeditemsById");
    Require(id, "id", "PlaystateServiceApi", "PostUsersByUseridPlayeditemsById");
    QueryParameters params;
    PutQuery(params, "DatePlayed", datePlayed);
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<UserItemDataDto>(client.CreateRequest("POST", PlayedItemPath(userId, id), &params),
                                                cancel);
}

core::HttpResponse PlaystateServiceApi::PostSessionsPlayingAsync(const PlaybackStartInfo& body,
                                                                 const core::CancelToken& cancel) const {
    return PostReport(Checked(_client), "/Sessions/Playing", body, cancel);
}

core::HttpResponse PlaystateServiceApi::PostSessionsPlayingProgressAsync(const PlaybackProgressInfo& body,
                                                                         const core::CancelToken& cancel) const {
    return PostReport(Checked(_client), "/Sessions/Playing/Progress", body, cancel);
}

core::HttpResponse PlaystateServiceApi::PostSessionsPlayingStoppedAsync(const PlaybackStopInfo& body,
                                                                        const core::CancelToken& cancel) const {
    return PostReport(Checked(_client), "/Sessions/Playing/Stopped", body, cancel);
}

}  // namespace rz::emby
