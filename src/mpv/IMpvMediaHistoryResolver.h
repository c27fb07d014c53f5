#pragma once

#include <QFuture>

namespace rz::mpv {

// Supplies the start position and records progress. Called on the UI thread.
class IMpvMediaHistoryResolver {
public:
    virtual ~IMpvMediaHistoryResolver() = default;
    // Seconds at which playback starts; 0 means from the beginning.
    virtual QFuture<double> GetStartPositionAsync() = 0;
    // Every 5 seconds while a file is loaded and its duration is known (isExiting false), and once
    // when the player is disposed (isExiting true).
    virtual QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) = 0;
};

}  // namespace rz::mpv
