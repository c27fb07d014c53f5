#pragma once

#include <algorithm>

namespace rz::app {

// Clamped interpolation.
class LayoutToolkit {
public:
    // a + (b - a) * t, kept between the smaller and the larger of a and b.
    static double LerpClamp(double a, double b, double t) {
        return std::clamp(a + (b - a) * t, std::min(a, b), std::max(a, b));
    }
    // (v - a) / (b - a), kept within 0 … 1.
    static double InverseLerpClamp(double a, double b, double v) { return std::clamp((v - a) / (b - a), 0.0, 1.0); }
};

}  // namespace rz::app
