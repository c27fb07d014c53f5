#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

namespace rz::kit {

// What NumberBox cannot do in QML: set a spin box's value the way the box itself does when it takes
// typed text, keeping the binding its user gave the value (an assignment in QML would drop it).
class NumberBoxSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit NumberBoxSupport(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void setValue(QObject* box, int value) const;
};

}  // namespace rz::kit
