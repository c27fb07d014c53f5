#pragma once

// WCAG's contrast ratio, and the colours of a window's picture it is measured between.

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <utility>

namespace rz::test {

inline double Luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area show, those of `except` left out.
inline QRgb MostCommon(const QImage& picture, const QRect& area, const QRect& except = {}) {
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!except.contains(x, y)) ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most)) most = it.key();
    return most;
}

// The pixel of the area that stands out most from `behind`, and by how much.
inline std::pair<double, QRgb> MostContrasting(const QImage& picture, const QRect& area, QRgb behind) {
    std::pair<double, QRgb> best{1, behind};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const double c = Contrast(QColor(behind), QColor(picture.pixel(x, y))); c > best.first)
                best = {c, picture.pixel(x, y)};
    return best;
}

}  // namespace rz::test
