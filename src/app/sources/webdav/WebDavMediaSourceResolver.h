#pragma once

#include "app/sources/MediaSourceResolverBase.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/common/MediaSnapshot.h"

namespace rz::app {

// A file of a WebDAV server: libmpv reads its URL, with HTTP Basic authorization when the
// configuration has a user name and a password. The credentials go only to the configured server.
class WebDavMediaSourceResolver : public MediaSourceResolverBase {
public:
    explicit WebDavMediaSourceResolver(MediaSnapshotPtr snapshot,
                                       ResolverEnvironment environment = ResolverEnvironment::Current());

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;
    // Throws the JSON error of an unreadable configuration.
    mpv::MpvMediaSource BuildSource() const;

private:
    MediaSnapshotPtr _snapshot;
    ResolverEnvironment _env;
};

}  // namespace rz::app
