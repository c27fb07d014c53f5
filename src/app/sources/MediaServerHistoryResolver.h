#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/common/MediaSnapshot.h"
#include "mpv/IMpvMediaHistoryResolver.h"

namespace rz::app {

// The start position and play-session reports of a media-server item: the request's start position,
// else the position the server keeps for the item; the saves go out one after the other. Called on
// the UI thread. Hold it by shared_ptr.
class MediaServerHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                   public std::enable_shared_from_this<MediaServerHistoryResolver> {
public:
    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    bool IsSessionStarting() const { return _isSessionStarting; }

protected:
    explicit MediaServerHistoryResolver(MediaSnapshotPtr snapshot) : _snapshot(std::move(snapshot)) {}

    // The position the server keeps for the item, in ticks.
    virtual std::optional<std::int64_t> StoredPositionTicks() const = 0;
    // Sends the reports of one save.
    virtual QCoro::Task<> SaveAsync(double position, double duration, bool isExiting) = 0;

    MediaSnapshotPtr _snapshot;
    bool _isSessionStarting = false;

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration, bool isExiting);

    QFuture<void> _lastSave;
};

}  // namespace rz::app
