#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "mpv/IMpvMediaHistoryResolver.h"

namespace rz::app {

// Start position and play-session reports of a Jellyfin item. Called on the UI thread; reports go
// out in the background, one save after the other. Hold it by shared_ptr.
class JellyfinMediaHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                     public std::enable_shared_from_this<JellyfinMediaHistoryResolver> {
public:
    JellyfinMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<JellyfinMediaSourceResolver> sourceResolver,
                                 JellyfinConnection connection);

    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    bool IsSessionStarting() const { return _isSessionStarting; }
    // The local wall-clock time in 100-ns ticks since the start of year 1.
    static std::int64_t LocalNowTicks();

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration, bool isExiting);
    QCoro::Task<> SaveAsync(double position, double duration, bool isExiting);

    MediaSnapshotPtr _snapshot;
    std::shared_ptr<JellyfinMediaSourceResolver> _sourceResolver;
    JellyfinConnection _connection;
    bool _isSessionStarting = false;
    QFuture<void> _lastSave;
};

}  // namespace rz::app
