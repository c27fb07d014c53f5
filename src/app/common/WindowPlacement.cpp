#include "app/common/WindowPlacement.h"

#include <algorithm>

#include "core/Text.h"

namespace rz::app {

RenderRect GetRenderRect(QPoint saved, double savedWidth, double savedHeight, double scale, const QRect& bounds,
                         const QRect& work) {
    RenderRect result;
    int width = core::RoundHalfEvenToInt(savedWidth * scale);
    int height = core::RoundHalfEvenToInt(scale * savedHeight);
    if (static_cast<long long>(bounds.width()) * 9 == static_cast<long long>(bounds.height()) * 16)
        result.MaxPageWidth = bounds.width() / scale - 74;
    else
        result.MaxPageWidth = (bounds.height() * 16 / 9) / scale - 74;
    height = std::min(height, work.height() - 20);
    width = std::min(width, work.width());
    int x = saved.x(), y = saved.y();
    if ((x == 0 && y == 0) || x < work.x() || y < work.y()) {
        x = core::RoundHalfEvenToInt((work.width() - width) * 0.5);
        y = core::RoundHalfEvenToInt((work.height() - height) * 0.5);
    }
    result.Rect = QRect(x, y, width, height);
    return result;
}

}  // namespace rz::app
