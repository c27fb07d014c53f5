#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rz::app {

// Finds the opening and the ending of an item: by chapter titles, else by the times saved for the
// item's container. Holds the per-playback marks and the skip buttons' visibility.
class OpeningEndingSkip {
public:
    using Clock = std::chrono::system_clock;

    struct Chapter {
        int Index = 0;
        std::string Title;
        double Position = 0;
    };
    // Times saved for a container, whole seconds. An opening whose end is not after its start and an
    // ending of 0 seconds or less count as unset.
    struct SavedTimes {
        double OpeningStart = 0;
        double OpeningEnd = 0;
        double Ending = 0;
    };

    static bool IsOpeningTitle(const std::string& title);
    static bool IsEndingTitle(const std::string& title);

    // The position to jump to at position p, if any; updates the marks and hides stale buttons.
    std::optional<double> TryGetSkipTarget(double p, double duration, bool skipEnabled, bool preferChapters,
                                           const std::vector<Chapter>& chapters, const SavedTimes& saved,
                                           Clock::time_point now);

    void Reset() { *this = OpeningEndingSkip(); }
    void HideOpeningButton() {
        IsOpeningButtonVisible = false;
        LastOpeningVisibleTime.reset();
    }
    void HideEndingButton() {
        IsEndingButtonVisible = false;
        LastEndingVisibleTime.reset();
    }

    bool IsOpeningSkipped = false;
    bool IsEndingSkipped = false;
    bool IsOpeningButtonVisible = false;
    bool IsEndingButtonVisible = false;
    std::optional<Clock::time_point> LastOpeningVisibleTime;
    std::optional<Clock::time_point> LastEndingVisibleTime;
};

}  // namespace rz::app
