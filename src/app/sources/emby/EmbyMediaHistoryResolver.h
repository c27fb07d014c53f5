#pragma once

#include <memory>

#include "app/sources/MediaServerHistoryResolver.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"

namespace rz::app {

// Start position and play-session reports of an Emby item: a playing report when a session starts,
// progress reports while it runs and a stopped report at the end. The reports go out in the
// background.
class EmbyMediaHistoryResolver : public MediaServerHistoryResolver {
public:
    EmbyMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<EmbyMediaSourceResolver> sourceResolver,
                             EmbyConnection connection);

    // The queue id of an item id: its number (white space and a sign allowed), else 0.
    static std::int64_t QueueIdOf(const std::optional<std::string>& itemId);

protected:
    std::optional<std::int64_t> StoredPositionTicks() const override;
    QCoro::Task<> SaveAsync(double position, double duration, bool isExiting) override;

private:
    std::shared_ptr<EmbyMediaSourceResolver> _sourceResolver;
    EmbyConnection _connection;
};

}  // namespace rz::app
