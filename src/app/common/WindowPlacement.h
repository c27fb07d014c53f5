#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWindow;

namespace rz::app {

// Where a restored window (the main window, a player) opens, and the widest a page should grow on
// that display.
struct RenderRect {
    QRect Rect;
    double MaxPageWidth = 0;
};

// The saved size (device-independent) scaled to the display, at the saved position, such that the
// window with its frame (the window manager's margins; none known before it framed the window, when
// the height keeps 20 pixels inside instead) lies whole inside the work area: a saved size is kept
// only where it fits, else cut to the area, and a saved position is kept only where the framed window
// lies inside the area there, else the window is centred on the area. (0, 0) is no saved position.
RenderRect GetRenderRect(QPoint savedPosition, double savedWidth, double savedHeight, double scale,
                         const QRect& displayBounds, const QRect& workArea, const QMargins& frame = {});

// The window's rectangle cut and moved so that with its frame it lies whole inside the work area; the
// same rectangle when it already does.
QRect KeepInside(const QRect& window, const QMargins& frame, const QRect& workArea);

// Moves (and cuts) a window that is neither maximised nor full screen so that with its frame it lies
// whole inside its screen's work area; its minimum size becomes `minimum`, or less where that does not fit.
void KeepWindowInside(QWindow& window, QSize minimum);

// Sizes below the minimum are never stored.
inline bool IsStorableSize(double width, double height) { return width >= 640 && height >= 480; }

// Calls `fit` with the window's frame margins whenever they differ from the last ones it was called
// with while the window is shown: a window manager frames a window only after it is mapped, so what
// was placed with the margins known before (none, the first time) is placed again once they are known.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWindow* window, std::function<void(const QMargins&)> fit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* _window;
    std::function<void(const QMargins&)> _fit;
    QMargins _last;
};

}  // namespace rz::app
