/*
 * Scales a saved window size, limits it to the work area, and centres the window when the saved
 * position is unusable.
 */
#include "app/shell/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace rz::app {

RenderRect GetRenderRect(QPoint saved, double savedWidth, double savedHeight, double scale, const QRect& bounds,
                         const QRect& work) {
    RenderRect result;
    int width = static_cast<int>(std::nearbyint(savedWidth * scale));
    int height = static_cast<int>(std::nearbyint(scale * savedHeight));
    // Widened so the products cannot overflow. At scale 1, 1920x1080 gives 1920 - 74 = 1846, and
    // 3440x1440 gives 2560 - 74 = 2486.
    if (static_cast<long long>(bounds.width()) * 9 == static_cast<long long>(bounds.height()) * 16)
        result.MaxPageWidth = bounds.width() / scale - 74;
    else
        result.MaxPageWidth = (bounds.height() * 16 / 9) / scale - 74;
    height = std::min(height, work.height() - 20);
    width = std::min(width, work.width());
    int x = saved.x(), y = saved.y();
    // A saved 0,0 counts as no position.
    if ((x == 0 && y == 0) || x < work.x() || y < work.y()) {
        x = static_cast<int>(std::nearbyint((work.width() - width) * 0.5));
        y = static_cast<int>(std::nearbyint((work.height() - height) * 0.5));
    }
    result.Rect = QRect(x, y, width, height);
    return result;
}

}  // namespace rz::app
