#pragma once

#include <memory>

#include <QFuture>

#include "mpv/MpvMediaSource.h"

namespace rz::mpv {

// Turns the current playback request into one playable stream. Called on the UI thread; a resolver
// that has to wait (a server request) does that work in the background and completes the future.
class IMpvMediaSourceResolver {
public:
    virtual ~IMpvMediaSourceResolver() = default;
    // A fresh record with a non-empty Url and a Title; a failure is an exception in the future.
    virtual QFuture<MpvMediaSource> GetSourceAsync() = 0;
    // An independent copy that keeps the choices already made.
    virtual std::shared_ptr<IMpvMediaSourceResolver> Clone() const = 0;
};

}  // namespace rz::mpv
