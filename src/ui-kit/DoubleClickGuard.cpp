#include "ui-kit/DoubleClickGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <cmath>

namespace rz::kit {
namespace {

// A pointer handler's grab stands for the item it belongs to.
QQuickItem* ItemOf(QObject* grabber) {
    if (auto* item = qobject_cast<QQuickItem*>(grabber)) return item;
    return grabber ? qobject_cast<QQuickItem*>(grabber->parent()) : nullptr;
}

// The open popup (a dialog, a menu) whose item holds the item, if any.
QObject* OpenPopupOf(QQuickItem* item) {
    for (auto* at = item; at; at = at->parentItem())
        if (at->inherits("QQuickPopupItem") && at->parent() && at->parent()->property("opened").toBool())
            return at->parent();
    return nullptr;
}

}  // namespace

bool DoubleClickGuard::IsSecondPress(const QMouseEvent& press, const QQuickWindow* window) const {
    if (!_wasClicked || window != _window || static_cast<int>(press.button()) != _pressButton) return false;
    const auto* hints = QGuiApplication::styleHints();
    // Times and places as Qt compares them to make a double click.
    if (press.timestamp() < _pressTime || press.timestamp() - _pressTime >= quint64(hints->mouseDoubleClickInterval()))
        return false;
    const QPointF moved = press.scenePosition() - _pressPosition;
    return std::abs(moved.x()) + std::abs(moved.y()) <= hints->mouseDoubleClickDistance();
}

bool DoubleClickGuard::StillTakesPresses(const QPointF& scenePosition, const QQuickWindow* window) const {
    // isVisible and isEnabled are the item's effective states: a closed popup's buttons are hidden.
    // A popup that fades out is still shown, and its buttons would take the click again.
    return _clicked && _clicked->window() == window && _clicked->isVisible() && _clicked->isEnabled() &&
           _clicked->contains(_clicked->mapFromScene(scenePosition)) &&
           (!_popup || _popup->property("opened").toBool());
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    // Mouse events reach the window first and its items after: only the window's are judged.
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress: {
        const bool stray = IsSecondPress(*mouse, window) && !StillTakesPresses(mouse->scenePosition(), window);
        _window = window;
        _wasClicked = false;
        _clicked.clear();
        _popup.clear();
        _pressTime = mouse->timestamp();
        _pressPosition = mouse->scenePosition();
        _pressButton = static_cast<int>(mouse->button());
        _swallowing = stray;
        return stray;
    }
    case QEvent::MouseButtonDblClick: return _swallowing;
    default: {
        if (_swallowing) {
            if (mouse->buttons() == Qt::NoButton) _swallowing = false;
            return true;
        }
        // Before the release is delivered its press's grab still stands: that item takes the click.
        if (window == _window && static_cast<int>(mouse->button()) == _pressButton && !mouse->points().isEmpty()) {
            _clicked = ItemOf(mouse->exclusiveGrabber(mouse->points().first()));
            _popup = _clicked ? OpenPopupOf(_clicked) : nullptr;
            _wasClicked = !_clicked.isNull();
        }
        return false;
    }
    }
}

}  // namespace rz::kit
