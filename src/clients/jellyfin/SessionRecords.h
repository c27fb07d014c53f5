#pragma once

// Bodies of the play-session reports (playing, progress, stopped). Members without a value are not sent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clients/jellyfin/JellyfinContract.h"
#include "clients/jellyfin/JellyfinEnums.h"
#include "core/json/Record.h"

namespace rz::jellyfin {

struct QueueItem {
    OptionalGuid Id;
    json::Text PlaylistItemId;
};

struct PlaybackStartInfo {
    OptionalGuid ItemId;
    json::Text PlaySessionId;
    json::Text MediaSourceId;
    std::optional<std::vector<QueueItem>> NowPlayingQueue;
    std::optional<jellyfin::PlayMethod> PlayMethod;
    std::optional<std::int64_t> PositionTicks;
    // Local wall-clock time in 100 ns ticks since year 1.
    std::optional<std::int64_t> PlaybackStartTimeTicks;
};

// The progress report, written in exactly this member order.
struct PlaybackProgressInfo {
    std::optional<std::int64_t> PositionTicks;
    json::Text PlaySessionId;
    json::Text MediaSourceId;
    std::optional<bool> CanSeek;
    OptionalGuid ItemId;
    // The event the report stands for; the player sends "timeupdate".
    json::Text EventName;
};

struct PlaybackStopInfo {
    OptionalGuid ItemId;
    json::Text PlaySessionId;
    json::Text MediaSourceId;
    std::optional<std::int64_t> PositionTicks;
};

}  // namespace rz::jellyfin

RZ_RECORD(rz::jellyfin::QueueItem, RZ_FIELD(Id, rz::jellyfin::GuidConverter), RZ_FIELD(PlaylistItemId))
RZ_RECORD(rz::jellyfin::PlaybackStartInfo, RZ_FIELD(ItemId, rz::jellyfin::GuidConverter), RZ_FIELD(PlaySessionId),
          RZ_FIELD(MediaSourceId), RZ_FIELD(NowPlayingQueue), RZ_FIELD(PlayMethod), RZ_FIELD(PositionTicks),
          RZ_FIELD(PlaybackStartTimeTicks))
RZ_RECORD(rz::jellyfin::PlaybackProgressInfo, RZ_FIELD(PositionTicks), RZ_FIELD(PlaySessionId),
          RZ_FIELD(MediaSourceId), RZ_FIELD(CanSeek), RZ_FIELD(ItemId, rz::jellyfin::GuidConverter),
          RZ_FIELD(EventName))
RZ_RECORD(rz::jellyfin::PlaybackStopInfo, RZ_FIELD(ItemId, rz::jellyfin::GuidConverter), RZ_FIELD(PlaySessionId),
          RZ_FIELD(MediaSourceId), RZ_FIELD(PositionTicks))
