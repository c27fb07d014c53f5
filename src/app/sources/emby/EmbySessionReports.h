#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "clients/emby/ApiClient.h"
#include "clients/emby/Records.h"
#include "core/json/Json.h"

namespace rz::app {

// The body of the playing and progress session reports with only the members the player sets, in
// the server's member order. Members without a value are left out of the body; in particular an
// enumeration that is not set is absent, not the invalid value 0.
struct EmbyPlaybackReport {
    std::optional<bool> CanSeek;
    json::List<emby::QueueItem> NowPlayingQueue;
    std::optional<std::int32_t> PlaylistIndex;
    std::optional<std::int32_t> PlaylistLength;
    std::optional<emby::ProgressEvent> EventName;
    std::optional<emby::PlayMethod> PlayMethod;
    json::Text PlaySessionId;
    json::Text ItemId;
    json::Text MediaSourceId;
    std::optional<std::int64_t> PositionTicks;
};

// Posts a report to "/Sessions/Playing" or "/Sessions/Playing/Progress" with the client's
// authentication; throws as the client does.
void PostPlaybackReport(const emby::ApiClient& client, const char* path, const EmbyPlaybackReport& report);

}  // namespace rz::app

RZ_RECORD(rz::app::EmbyPlaybackReport, RZ_FIELD(CanSeek), RZ_FIELD(NowPlayingQueue), RZ_FIELD(PlaylistIndex),
          RZ_FIELD(PlaylistLength), RZ_FIELD(EventName), RZ_FIELD(PlayMethod), RZ_FIELD(PlaySessionId),
          RZ_FIELD(ItemId), RZ_FIELD(MediaSourceId), RZ_FIELD(PositionTicks))
