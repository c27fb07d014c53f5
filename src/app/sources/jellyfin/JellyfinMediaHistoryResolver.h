#pragma once

#include <cstdint>
#include <memory>

#include "app/sources/MediaServerHistoryResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"

namespace rz::app {

// Start position and play-session reports of a Jellyfin item (a failed stopped report fails the
// save); the reports go out in the background.
class JellyfinMediaHistoryResolver : public ServerHistoryResolverOf<JellyfinMediaSourceResolver, JellyfinConnection> {
public:
    JellyfinMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<JellyfinMediaSourceResolver> sourceResolver,
                                 JellyfinConnection connection)
        : ServerHistoryResolverOf(std::move(snapshot), std::move(sourceResolver), std::move(connection)) {}

    // The local wall-clock time in 100-ns ticks since the start of year 1.
    static std::int64_t LocalNowTicks();

protected:
    Reports MakeReports(double position) override;
};

}  // namespace rz::app
