#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "mpv/IMpvMediaHistoryResolver.h"

namespace rz::app {

// Start position and play-session reports of an Emby item: a playing report when a session starts,
// progress reports while it runs and a stopped report at the end. Called on the UI thread; the
// reports go out in the background, one save of the resolver after the other. Hold it by shared_ptr.
class EmbyMediaHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                 public std::enable_shared_from_this<EmbyMediaHistoryResolver> {
public:
    EmbyMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<EmbyMediaSourceResolver> sourceResolver,
                             EmbyConnection connection);

    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    bool IsSessionStarting() const { return _isSessionStarting; }

    // The queue id of an item id: its number (white space and a sign allowed), else 0.
    static std::int64_t QueueIdOf(const std::optional<std::string>& itemId);

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration, bool isExiting);
    QCoro::Task<> SaveAsync(double position, double duration, bool isExiting);

    MediaSnapshotPtr _snapshot;
    std::shared_ptr<EmbyMediaSourceResolver> _sourceResolver;
    EmbyConnection _connection;
    bool _isSessionStarting = false;
    QFuture<void> _lastSave;
};

}  // namespace rz::app
