#pragma once

#include <cstdint>

namespace rz::mpv {

// Told the playback position (whole seconds, halves to even) on every position change, on the UI
// thread, so that an outside component can draw subtitles.
class IMpvMediaSubtitleResolver {
public:
    virtual ~IMpvMediaSubtitleResolver() = default;
    virtual void ShowSubtitleAt(std::int32_t seconds) = 0;
};

}  // namespace rz::mpv
