/*
 * Computes where a window may stand on a screen and applies it. Rectangles here are client areas,
 * without the frame, so the margins are added or subtracted whenever one is compared with the work
 * area. GetRenderRect turns a saved placement into a first rectangle, KeepInside corrects an
 * existing one, and KeepWindowInside applies that to a live window. FrameWatcher reports the frame
 * margins once they are known or change, since they can arrive after the window is shown.
 */
#include "app/common/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "core/Text.h"

namespace rz::app {

RenderRect GetRenderRect(QPoint saved, double savedWidth, double savedHeight, double scale, const QRect& bounds,
                         const QRect& work, const QMargins& frame) {
    RenderRect result;
    int width = core::RoundHalfEvenToInt(savedWidth * scale);
    int height = core::RoundHalfEvenToInt(scale * savedHeight);
    // Cross-multiplying tests for exactly 16:9 without rounding: 2560x1440 gives 23040 on both
    // sides. Other shapes use the 16:9 width for their height, so 3440x1440 at scale 1 gives 2560
    // - 74 = 2486.
    if (static_cast<long long>(bounds.width()) * 9 == static_cast<long long>(bounds.height()) * 16)
        result.MaxPageWidth = bounds.width() / scale - 74;
    else
        result.MaxPageWidth = (bounds.height() * 16 / 9) / scale - 74;
    // Without known margins a title bar may still come: the height keeps 20 pixels for it.
    const int frameHeight = frame.isNull() ? 20 : frame.top() + frame.bottom();
    height = std::max(1, std::min(height, work.height() - frameHeight));
    width = std::max(1, std::min(width, work.width() - frame.left() - frame.right()));
    const QRect framed(saved.x() - frame.left(), saved.y() - frame.top(), width + frame.left() + frame.right(),
                       height + frame.top() + frame.bottom());
    int x = saved.x(), y = saved.y();
    // A saved position of (0, 0) counts as none and is centred, as is a window whose frame would
    // leave the work area.
    if ((x == 0 && y == 0) || !work.contains(framed)) {
        const int outerWidth = width + frame.left() + frame.right();
        const int outerHeight = height + frame.top() + (frame.isNull() ? 0 : frame.bottom());
        // The outer width is centred, then the left margin leads to the client area: work width
        // 1920, client 1000 and margins of 8 give 8 + (1920 - 1016) / 2 = 460.
        x = work.x() + frame.left() + core::RoundHalfEvenToInt((work.width() - outerWidth) * 0.5);
        y = work.y() + frame.top() +
            core::RoundHalfEvenToInt((work.height() - (frame.isNull() ? height : outerHeight)) * 0.5);
    }
    result.Rect = QRect(x, y, width, height);
    return result;
}

QRect KeepInside(const QRect& window, const QMargins& frame, const QRect& work) {
    const int width = std::max(1, std::min(window.width(), work.width() - frame.left() - frame.right()));
    const int height = std::max(1, std::min(window.height(), work.height() - frame.top() - frame.bottom()));
    // The size is cut first because the upper bound depends on it. With a work area from 0 to
    // 1920, margins of 8 and a width of 800, x = 1500 moves to 1112.
    const int x = std::clamp(window.x(), work.x() + frame.left(), work.x() + work.width() - frame.right() - width);
    const int y = std::clamp(window.y(), work.y() + frame.top(), work.y() + work.height() - frame.bottom() - height);
    return {x, y, width, height};
}

void KeepWindowInside(QWindow& window, QSize minimum) {
    if (window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    auto* screen = window.screen();
    if (!screen) return;
    const auto frame = window.frameMargins();
    const auto work = screen->availableGeometry();
    // The minimum is lowered to what the screen can hold before the geometry is set, so it does
    // not demand more than KeepInside allows.
    window.setMinimumSize(minimum.boundedTo(QSize(std::max(1, work.width() - frame.left() - frame.right()),
                                                  std::max(1, work.height() - frame.top() - frame.bottom()))));
    const auto inside = KeepInside(window.geometry(), frame, work);
    if (inside != window.geometry()) window.setGeometry(inside);
}

// The watched window is also the parent, so the watcher lives no longer than it does.
FrameWatcher::FrameWatcher(QWindow* window, std::function<void(const QMargins&)> fit)
    : QObject(window), _window(window), _fit(std::move(fit)) {
    window->installEventFilter(this);
}

bool FrameWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            if (_window->isVisible()) {
                const auto frame = _window->frameMargins();
                if (frame != _last) {
                    // Stored before the call because the callback may move or resize the window;
                    // the nested events then find equal margins and stop.
                    _last = frame;
                    _fit(frame);
                }
            }
            break;
        default: break;
        }
    }
    // The event is only observed and still goes on to the window.
    return QObject::eventFilter(watched, event);
}

}  // namespace rz::app
