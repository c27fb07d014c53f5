#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace rz::app {

// When a page asks to refresh itself: a forced refresh always runs, another one only when the
// interval has passed since the last refresh started (or the page first loaded). The clock is
// injectable for tests.
class RefreshThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RefreshThrottle(std::chrono::seconds interval, Clock clock = {})
        : _interval(interval), _clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)) {}

    void SetClock(Clock clock) { _clock = std::move(clock); }
    bool Allows(bool force) const { return force || !_last || _clock() - *_last >= _interval; }
    void Stamp() { _last = _clock(); }

private:
    std::chrono::seconds _interval;
    Clock _clock;
    std::optional<std::chrono::steady_clock::time_point> _last;
};

}  // namespace rz::app
