#pragma once

#include <memory>

#include "app/sources/MediaServerHistoryResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"

namespace rz::app {

// Start position and play-session reports of a Jellyfin item; the reports go out in the background.
class JellyfinMediaHistoryResolver : public MediaServerHistoryResolver {
public:
    JellyfinMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<JellyfinMediaSourceResolver> sourceResolver,
                                 JellyfinConnection connection);

    // The local wall-clock time in 100-ns ticks since the start of year 1.
    static std::int64_t LocalNowTicks();

protected:
    std::optional<std::int64_t> StoredPositionTicks() const override;
    QCoro::Task<> SaveAsync(double position, double duration, bool isExiting) override;

private:
    std::shared_ptr<JellyfinMediaSourceResolver> _sourceResolver;
    JellyfinConnection _connection;
};

}  // namespace rz::app
