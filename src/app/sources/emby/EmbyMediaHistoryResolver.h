#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/sources/MediaServerHistoryResolver.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"

namespace rz::app {

// Start position and play-session reports of an Emby item: a playing report when a session starts,
// progress reports while it runs and a stopped report at the end (a failed one is logged). The
// reports go out in the background.
class EmbyMediaHistoryResolver : public ServerHistoryResolverOf<EmbyMediaSourceResolver, EmbyConnection> {
public:
    EmbyMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<EmbyMediaSourceResolver> sourceResolver,
                             EmbyConnection connection)
        : ServerHistoryResolverOf(std::move(snapshot), std::move(sourceResolver), std::move(connection)) {}

    // The queue id of an item id: its number (white space and a sign allowed), else 0.
    static std::int64_t QueueIdOf(const std::optional<std::string>& itemId);

protected:
    Reports MakeReports(double position) override;
};

}  // namespace rz::app
