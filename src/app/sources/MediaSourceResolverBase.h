#pragma once

#include <cstdint>
#include <memory>

#include "app/common/IPlayerSourceResolver.h"

namespace rz::app {

// The source resolver of every connector type: gives the stream the player opens. Lives on the UI
// thread; GetSourceAsync may wait for a server in the background and completes there.
class MediaSourceResolverBase : public IPlayerSourceResolver {
public:
    // The player window's native handle; 0 until the player sets it.
    std::int64_t WindowHandle = 0;

    std::shared_ptr<mpv::IMpvMediaSourceResolver> Clone() const final { return CloneResolver(); }
    virtual std::shared_ptr<MediaSourceResolverBase> CloneResolver() const = 0;
};

}  // namespace rz::app
