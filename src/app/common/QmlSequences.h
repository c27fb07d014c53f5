#pragma once

// The list types of the view models' properties, declared so that QML tooling knows their elements.
#include <QList>
#include <QObject>
#include <QtQml/qqml.h>

namespace rz::app {

struct ObjectListForeign {
    Q_GADGET
    QML_FOREIGN(QList<QObject*>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(QObject*)
};

}  // namespace rz::app
