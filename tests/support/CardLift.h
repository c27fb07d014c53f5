#pragma once

// A hovered card rises out of its place by the kit's lift; in a view that clips, the card at the top
// must keep its edge inside what the view shows.
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTest>

#include <optional>

#include "ui-kit/KitLayout.h"

namespace rz::test {

inline QRectF SceneRectOf(const QQuickItem& item) {
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

// The part of the window an item may draw in: the window cut by every clipping item around it.
inline QRectF ShownArea(const QQuickItem& item) {
    QRectF area(QPointF(0, 0), item.window() ? QSizeF(item.window()->size()) : QSizeF(1e6, 1e6));
    for (auto* parent = item.parentItem(); parent; parent = parent->parentItem())
        if (parent->clip()) area &= SceneRectOf(*parent);
    return area;
}

// The first card in an item, depth first: a CardControl, the item with a target state.
inline QQuickItem* FirstCardIn(QQuickItem* item) {
    if (item->property("targetState").isValid()) return item;
    for (auto* child : item->childItems())
        if (auto* card = FirstCardIn(child)) return card;
    return nullptr;
}

// Where the card rests in the window: its place in its parent, without the lift's transform (a pointer
// left where the view brought the card may have lifted it already).
inline QRectF RestingRectOf(const QQuickItem& card) {
    const QRectF place(card.x(), card.y(), card.width(), card.height());
    return card.parentItem() ? card.parentItem()->mapRectToScene(place) : place;
}

// Moves the pointer onto the card and waits (bounded) until it has risen by the whole lift. The card's
// rectangle in the window then, or nothing when it never rose.
inline std::optional<QRectF> HoverUntilLifted(QQuickWindow& window, QQuickItem& card, int timeoutMs = 10000) {
    const QRectF resting = RestingRectOf(card);
    const QPoint middle = resting.center().toPoint();
    QTest::mouseMove(&window, middle + QPoint(1, 0));
    QTest::mouseMove(&window, middle);
    const double lift = kit::KitLayout::CardLift();
    if (!QTest::qWaitFor([&] { return SceneRectOf(card).top() <= resting.top() - lift + 0.01; }, timeoutMs))
        return std::nullopt;
    return SceneRectOf(card);
}

}  // namespace rz::test
