#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "app/common/MediaSnapshot.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/MediaSourceResolverBase.h"
#include "clients/cloud115/OneOneFiveRecords.h"

namespace rz::app {

class OneOneFiveClientFactory;

// What the playback parts of a 115 player share: the holder of the drive's client.
struct OneOneFiveConnection {
    std::shared_ptr<OneOneFiveClientFactory> Factory;
};

// A file of the 115 drive: a fresh download address on every load, opened with the cookie the
// drive's client keeps and the program's user agent. The request's Data is the file's StorageItem.
class OneOneFiveMediaSourceResolver : public MediaSourceResolverBase {
public:
    OneOneFiveMediaSourceResolver(MediaSnapshotPtr snapshot, OneOneFiveConnection connection,
                                  ResolverEnvironment environment = ResolverEnvironment::Current());

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;

    // The file to play: the request's item when it has a pick code, else its detail from the drive.
    QCoro::Task<> EnsureItemAsync();
    // Throws std::logic_error "Storage item is not loaded." before EnsureItemAsync.
    const cloud115::StorageItem& GetItem() const;
    const OneOneFiveConnection& Connection() const { return _connection; }

private:
    QCoro::Task<mpv::MpvMediaSource> BuildSourceAsync();

    MediaSnapshotPtr _snapshot;
    OneOneFiveConnection _connection;
    ResolverEnvironment _env;
    std::optional<cloud115::StorageItem> _item;
};

}  // namespace rz::app
