#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsPlayback.h"

namespace rz::emby {

// Playback information of an item.
class MediaInfoServiceApi {
public:
    explicit MediaInfoServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // POST /Items/{id}/PlaybackInfo
    std::optional<PlaybackInfoResponse> PostItemsByIdPlaybackinfoAsync(const PlaybackInfoRequest& body,
                                                                       const json::Text& id,
                                                                       const core::CancelToken& cancel = {}) const;
    // POST /Items/{id}/PlaybackInfo?IsPlayback=false followed by the query-string credentials (the web form).
    std::optional<PlaybackInfoResponse> PostItemsByIdPlaybackinfoByWebAsync(const PlaybackInfoRequest& body,
                                                                            const json::Text& id,
                                                                            const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
