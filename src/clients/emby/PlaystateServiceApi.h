#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsLibrary.h"
#include "clients/emby/RecordsPlayback.h"

namespace rz::emby {

// Played marks and the playing, progress and stopped reports.
class PlaystateServiceApi {
public:
    explicit PlaystateServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // DELETE /Users/{userId}/PlayedItems/{id}
    std::optional<UserItemDataDto> DeleteUsersByUseridPlayeditemsByIdAsync(const json::Text& userId,
                                                                           const json::Text& id,
                                                                           const core::CancelToken& cancel = {}) const;
    // POST /Users/{userId}/PlayedItems/{id}?DatePlayed=..
    std::optional<UserItemDataDto> PostUsersByUseridPlayeditemsByIdAsync(const json::Text& userId,
                                                                         const json::Text& datePlayed,
                                                                         const json::Text& id,
                                                                         const core::CancelToken& cancel = {}) const;
    // POST /Sessions/Playing, /Sessions/Playing/Progress, /Sessions/Playing/Stopped; the answer body is not read.
    core::HttpResponse PostSessionsPlayingAsync(const PlaybackStartInfo& body, const core::CancelToken& cancel = {}) const;
    core::HttpResponse PostSessionsPlayingProgressAsync(const PlaybackProgressInfo& body,
                                                        const core::CancelToken& cancel = {}) const;
    core::HttpResponse PostSessionsPlayingStoppedAsync(const PlaybackStopInfo& body,
                                                       const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
