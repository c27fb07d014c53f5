/*
 * Turns the snapshot's path into a source the player can open directly, with start volume and
 * speed read from the settings. GetSourceAsync does the work at once on the calling thread and
 * hands back a finished future.
 */
#include "app/sources/local/LocalMediaSourceResolver.h"

#include <QFuture>
#include <QPromise>

#include <stdexcept>

#include "app/common/ConnectorSupport.h"

namespace rz::app {

LocalMediaSourceResolver::LocalMediaSourceResolver(MediaSnapshotPtr snapshot, ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _env(std::move(environment)) {
    // Tests the member, because the parameter has already been moved from.
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
}

mpv::MpvMediaSource LocalMediaSourceResolver::BuildSource() const {
    std::string path = _snapshot->Path.value_or("");
    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = _env.Settings->ReadLocalSetting<double>("Local_Volume", 100.0);
    options.Speed = _env.Settings->ReadLocalSetting<double>("Local_Speed", 1.0);
    options.Title = connectors::FileStemOf(path);
    mpv::MpvMediaSource source;
    source.Url = path;
    source.Id = connectors::FileNameOf(path);
    source.Title = connectors::FileStemOf(path);
    source.Options = std::move(options);
    return source;
}

QFuture<mpv::MpvMediaSource> LocalMediaSourceResolver::GetSourceAsync() {
    try {
        return QtFuture::makeReadyFuture(BuildSource());
    } catch (...) {
        // A failure of BuildSource travels in the future, so the caller meets it on taking the
        // result and not at this call.
        QPromise<mpv::MpvMediaSource> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
}

// The clone gets the same snapshot and environment; WindowHandle is not passed on.
std::shared_ptr<MediaSourceResolverBase> LocalMediaSourceResolver::CloneResolver() const {
    return std::make_shared<LocalMediaSourceResolver>(_snapshot, _env);
}

}  // namespace rz::app
