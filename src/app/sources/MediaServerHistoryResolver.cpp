/*
 * Finds where a media-server item starts and reports its play session, with each save waiting for
 * the one before it. The derived class supplies the reports, which run in the background, while
 * _isSessionStarting remembers between saves whether the start has been reported.
 */
#include "app/sources/MediaServerHistoryResolver.h"

#include <spdlog/spdlog.h>

#include <exception>

#include "app/common/ConnectorSupport.h"
#include "ui-kit/Background.h"

namespace rz::app {

// A position set in the request wins, even when it is 0. There are 10,000,000 ticks in a second,
// so a stored 1200000000 gives 120 s.
QCoro::Task<double> MediaServerHistoryResolver::StartPositionAsync() {
    if (_snapshot && _snapshot->StartPosition)
        co_return static_cast<double>(connectors::SecondsToTicks(*_snapshot->StartPosition)) / 10'000'000.0;
    if (auto ticks = StoredPositionTicks()) co_return static_cast<double>(*ticks) / 10'000'000.0;
    co_return 0.0;
}

QFuture<double> MediaServerHistoryResolver::GetStartPositionAsync() { return connectors::AsFuture(StartPositionAsync()); }

QFuture<void> MediaServerHistoryResolver::SaveHistoryAsync(double position, double duration, bool isExiting) {
    // The old future is passed on by value before the new one replaces it, which links the saves
    // into a chain.
    _lastSave = connectors::AsFuture(SaveAfterAsync(_lastSave, position, duration, isExiting));
    return _lastSave;
}

QCoro::Task<> MediaServerHistoryResolver::SaveAfterAsync(QFuture<void> previous, double position, double duration,
                                                         bool isExiting) {
    // Keeps the resolver alive across the waits, even if its owner lets go meanwhile.
    auto self = shared_from_this();
    if (previous.isValid() && !previous.isFinished()) {
        try {
            co_await connectors::AwaitFinished(previous);
        } catch (...) {
            // The earlier save reported its own failure.
        }
    }
    co_await SaveAsync(position, duration, isExiting);
}

QCoro::Task<> MediaServerHistoryResolver::SaveAsync(double position, double duration, bool isExiting) {
    // Nothing is reported while both values are at most 1: (0, 0) is skipped, (0, 5400) is not.
    if (position <= 1 && duration <= 1) co_return;
    const auto reports = MakeReports(position);

    if (isExiting) {
        auto stopped = reports.Stopped;
        // Not caught here, unlike the other reports, so a failure leaves the coroutine and the
        // flag stays as it was.
        co_await kit::background(stopped);
        _isSessionStarting = false;
        co_return;
    }

    if (!_isSessionStarting) {
        try {
            auto started = reports.Started;
            co_await kit::background(started);
            // Set only after success, so a failed start is tried again at the next save.
            _isSessionStarting = true;
        } catch (const std::exception&) {
            spdlog::error("Failed to start playback session for item {}.", reports.ItemText);
        }
    }

    try {
        auto progress = reports.Progress;
        co_await kit::background(progress);
    } catch (const std::exception&) {
        spdlog::error("Failed to save playback progress for item {}.", reports.ItemText);
    }
}

}  // namespace rz::app
