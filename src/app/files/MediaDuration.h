#pragma once

#include <QString>

namespace rz::app {

// Lengths and progress of media as a card shows them.
class MediaDuration {
public:
    // "hh:mm:ss" with the total hours (25 hours is "25:00:00"), fractions of a second cut off; empty
    // for 0 or less and for a non-number.
    static QString GetDurationText(double seconds);
    // A percentage fit for a progress bar: 0 for a non-number or below 0, 100 above 100.
    static double GetSafeValue(double value);
};

}  // namespace rz::app
