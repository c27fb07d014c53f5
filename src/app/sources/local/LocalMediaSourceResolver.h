#pragma once

#include "app/sources/MediaSourceResolverBase.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/common/MediaSnapshot.h"

namespace rz::app {

// A file of a local folder: the path itself, with the remembered start volume and speed.
class LocalMediaSourceResolver : public MediaSourceResolverBase {
public:
    explicit LocalMediaSourceResolver(MediaSnapshotPtr snapshot,
                                      ResolverEnvironment environment = ResolverEnvironment::Current());

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;
    mpv::MpvMediaSource BuildSource() const;

private:
    MediaSnapshotPtr _snapshot;
    ResolverEnvironment _env;
};

}  // namespace rz::app
