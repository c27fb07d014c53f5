/*
 * Watches the application's events through a filter and keeps whether a key or the pointer came
 * last; it returns false throughout, so each event still reaches its target.
 */
#include "ui-kit/KeyboardInput.h"

#include <QCoreApplication>
#include <QEvent>

namespace rz::kit {

KeyboardInput::KeyboardInput(QObject* parent) : QObject(parent) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool KeyboardInput::eventFilter(QObject*, QEvent* event) {
    bool active = _active;
    switch (event->type()) {
    case QEvent::KeyPress: active = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::Wheel: active = false; break;
    default: return false;
    }
    if (active != _active) {
        _active = active;
        emit activeChanged();
    }
    // Comes after the update, so handlers read the new `active`. A wheel turn clears `active` but
    // is no act.
    if (event->type() != QEvent::Wheel) emit acted();
    return false;
}

}  // namespace rz::kit
