#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace rz::app {

// Lengths of media: reading them from a file and showing them on a card.
class MediaDuration {
public:
    // "hh:mm:ss" with the total hours (25 hours is "25:00:00"), fractions of a second cut off; empty
    // for 0 or less and for a non-number.
    static QString GetDurationText(double seconds);
    // A percentage fit for a progress bar: 0 for a non-number or below 0, 100 above 100.
    static double GetSafeValue(double value);
    // The length of a media file in seconds from its container (libavformat), or nothing when the
    // file cannot be read or tells no length. Blocking: call it off the UI thread.
    static std::optional<double> Probe(const std::filesystem::path& file);
};

}  // namespace rz::app
