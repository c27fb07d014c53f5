/*
 * Stateless helpers that format a media length and bound a percentage.
 */
#include "app/files/MediaDuration.h"

#include <cmath>

namespace rz::app {

QString MediaDuration::GetDurationText(double seconds) {
    // The negated comparison also catches NaN, and infinity must go before the integer cast.
    if (!(seconds > 0) || !std::isfinite(seconds)) return {};
    auto total = static_cast<long long>(std::floor(seconds));
    // 3725.9 is cut to 3725: 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05".
    long long hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

double MediaDuration::GetSafeValue(double value) {
    if (std::isnan(value) || value < 0) return 0;
    if (value > 100) return 100;
    return value;
}

}  // namespace rz::app
