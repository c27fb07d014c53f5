#pragma once

#include <QPointF>
#include <QPointer>

#include "ui-kit/ApplicationFilter.h"

class QMouseEvent;
class QQuickItem;
class QQuickWindow;

namespace rz::kit {

// Keeps the second click of a double click on the item the first one went to. A one-shot button
// whose click closes its view (a form's Save, a dialog's Confirm) leaves another item under the
// pointer, which the second press would reach and click. When the item that took the first click
// no longer takes presses at that point (gone, hidden, disabled, moved away, in a popup that
// closes), the press that makes
// the double click, its double-click event and its release reach nothing. A single click, and a
// double click on an item that stays, are delivered as always. Installed once on the application by
// InitializeKit.
class DoubleClickGuard : public ApplicationFilter<DoubleClickGuard> {
    friend ApplicationFilter<DoubleClickGuard>;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using ApplicationFilter::ApplicationFilter;
    bool IsSecondPress(const QMouseEvent& press, const QQuickWindow* window) const;
    bool StillTakesPresses(const QPointF& scenePosition, const QQuickWindow* window) const;

    QPointer<QQuickWindow> _window;
    QPointer<QQuickItem> _clicked;  // the item the last click went to
    QPointer<QObject> _popup;       // the open popup it lies in, if any
    bool _wasClicked = false;
    quint64 _pressTime = 0;
    QPointF _pressPosition;
    int _pressButton = 0;
    bool _swallowing = false;  // from a stray press to its release
};

}  // namespace rz::kit
