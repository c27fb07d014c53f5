#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app/common/MediaSnapshot.h"
#include "app/sources/cloud115/OneOneFiveMediaSourceResolver.h"
#include "mpv/IMpvMediaHistoryResolver.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

// Play history of a 115 file: starts where the drive remembers, and reports progress into the data
// store (the recently-played list) and to the drive, with the watched-to-the-end flag within one
// second of the end. Saves that moved less than half a second are skipped; the saves of one resolver
// run one after the other. UI thread; hold it by shared_ptr.
class OneOneFiveMediaHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                       public std::enable_shared_from_this<OneOneFiveMediaHistoryResolver> {
public:
    OneOneFiveMediaHistoryResolver(MediaSnapshotPtr snapshot, std::shared_ptr<OneOneFiveMediaSourceResolver> source,
                                   std::shared_ptr<data::CoreDataService> store);

    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    // Whether a report at the position marks the file as watched to its end.
    static bool IsWatchEnd(double position, double duration);

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration);

    MediaSnapshotPtr _snapshot;
    std::shared_ptr<OneOneFiveMediaSourceResolver> _source;
    std::shared_ptr<data::CoreDataService> _store;
    double _lastPosition = 0;
    QFuture<void> _lastSave;
};

}  // namespace rz::app
