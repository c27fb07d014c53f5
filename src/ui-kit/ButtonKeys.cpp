#include "ui-kit/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

namespace rz::kit {

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (!item || !item->hasActiveFocus() || !item->inherits("QQuickAbstractButton") || !item->isEnabled())
        return false;
    // A button that takes no focus of its own (a list's delegate) leaves Enter to its list.
    if (!(item->property("focusPolicy").toInt() & Qt::TabFocus)) return false;
    if (key->isAutoRepeat()) return true;
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(item, &space);
    return true;
}

}  // namespace rz::kit
