#include "clients/emby/MediaInfoServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<PlaybackInfoResponse> MediaInfoServiceApi::PostItemsByIdPlaybackinfoAsync(
    const PlaybackInfoRequest& body, const json::Text& id, const core::CancelToken& cancel) const {
    Require(id, "id", "MediaInfoServiceApi", "PostItemsByIdPlaybackinfo");
    const ApiClient& client = Checked(_client);
    ApiRequest request = client.CreateRequest("POST", "/Items/" + ApiClient::PathSegment(*id) + "/PlaybackInfo");
    ApiClient::SetJsonBody(request, body);
    return client.ExecuteAsync<PlaybackInfoResponse>(std::move(request), cancel);
}

std::optional<PlaybackInfoResponse> MediaInfoServiceApi::PostItemsByIdPlaybackinfoByWebAsync(
    const PlaybackInfoRequest& body, const json::Text& id, const core::CancelToken& cancel) const {
    Require(id, "id", "MediaInfoServiceApi", "PostItemsByIdPlaybackinfo");
    const ApiClient& client = Checked(_client);
    std::string path =
        client.TryAttachAuthQueryString("/Items/" + ApiClient::PathSegment(*id) + "/PlaybackInfo?IsPlayback=false");
    ApiRequest request = client.CreateRequest("POST", path);
    ApiClient::SetJsonBody(request, body);
    return client.ExecuteAsync<PlaybackInfoResponse>(std::move(request), cancel);
}

}  // namespace rz::emby
