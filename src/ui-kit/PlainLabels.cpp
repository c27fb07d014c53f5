#include "ui-kit/PlainLabels.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

namespace rz::kit {

bool PlainLabels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ChildAdded || !watched->inherits("QQuickIconLabel")) return false;
    // The child is still being made (only its QObject is): it is made plain once it is named, which
    // the IconLabel does before it gives it its text.
    QObject* child = static_cast<QChildEvent*>(event)->child();
    connect(
        child, &QObject::objectNameChanged, child,
        [child] {
            if (child->inherits("QQuickText")) child->setProperty("textFormat", 0);  // Text.PlainText
        },
        Qt::SingleShotConnection);
    return false;
}

}  // namespace rz::kit
