#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app/common/MediaSnapshot.h"
#include "app/common/PlaybackSession.h"
#include "mpv/IMpvMediaHistoryResolver.h"
#include "ui-kit/Kernel.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

// History of local, SMB and WebDAV files in the data store: one entry per configuration and path.
// Starts from the stored position (from 0 within 5 s of the end); skips a save while the position
// moved less than half a second. Called on the UI thread; the store is used in the background and
// the saves of one resolver run one after the other. Hold it by shared_ptr.
class BasicMediaHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                  public std::enable_shared_from_this<BasicMediaHistoryResolver> {
public:
    BasicMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<data::CoreDataService> store);

    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration);

    MediaSnapshotPtr _snapshot;
    std::shared_ptr<data::CoreDataService> _store;
    double _lastPosition = 0;
    QFuture<void> _lastSave;
};

// The history resolver of a file request, on the data store of the kernel.
std::shared_ptr<mpv::IMpvMediaHistoryResolver> CreateBasicHistoryResolver(
    kit::Kernel& kernel, const MediaSnapshotPtr& snapshot, const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source,
    PlaybackSession& session);

}  // namespace rz::app
