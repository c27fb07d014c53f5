#pragma once

#include <QPoint>
#include <QRect>

namespace rz::app {

// Where a restored window (the main window, a player) opens, and the widest a page should grow on
// that display.
struct RenderRect {
    QRect Rect;
    double MaxPageWidth = 0;
};

// The saved size (device-independent) scaled to the display, no wider than the work area and its
// height kept 20 pixels inside it, centred when the saved position is unset (0, 0) or lies left of or above the work
// area, else at the saved position.
RenderRect GetRenderRect(QPoint savedPosition, double savedWidth, double savedHeight, double scale,
                         const QRect& displayBounds, const QRect& workArea);

// Sizes below the minimum are never stored.
inline bool IsStorableSize(double width, double height) { return width >= 640 && height >= 480; }

}  // namespace rz::app
