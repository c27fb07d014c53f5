#pragma once

// Input that lands where the window shows an item. A layout moves its items on the window's next
// frame, not when what it lays out changes (a row of buttons shown again, a card's control loaded):
// a position read before that frame is the item's old place, and a click there presses whatever lay
// there, or nothing. On a loaded machine that frame can come long after the change that asks for it.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <optional>

namespace rz::test {

// Waits (bounded) until no item of the window waits to be laid out. False when it timed out.
inline bool WaitLaidOut(QQuickWindow& window, int timeoutMs = 5000) {
    return QQuickTest::qWaitForPolish(&window, timeoutMs);
}

// Clicks the item where the laid-out window shows it: at `at` in the item, else at its centre.
inline void ClickLaidOut(QQuickWindow& window, QQuickItem& item, Qt::MouseButton button = Qt::LeftButton,
                         std::optional<QPointF> at = std::nullopt) {
    WaitLaidOut(window);
    const QPointF point = at.value_or(QPointF(item.width() / 2, item.height() / 2));
    QTest::mouseClick(&window, button, {}, item.mapToScene(point).toPoint());
}

// Where a click lands on the item's centre once that stays in place inside the window: `bring`
// scrolls the item into view, again on each try, as a layout above it (a sentence shown by a change
// made just before) can still move it after the scroll. Nothing when it did not settle in time.
inline std::optional<QPoint> SettledCentre(QQuickWindow& window, QQuickItem& item, const std::function<void()>& bring,
                                           int timeoutMs = 5000) {
    std::optional<QPoint> before;
    QPoint centre;
    const bool settled = QTest::qWaitFor([&] {
        bring();
        if (!WaitLaidOut(window)) return false;
        centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
        const bool still = before == centre;
        before = centre;
        return still && QRect(QPoint(), window.size()).contains(centre);
    }, timeoutMs);
    if (!settled) return std::nullopt;
    return centre;
}

}  // namespace rz::test
