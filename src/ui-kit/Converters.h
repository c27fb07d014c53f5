#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// The binding converters of the kit, as plain functions and as the QML singleton `Converters`:
//   visible: Converters.objectToVisibility(model.title)
class Converters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "Filled" for true, "Regular" for false or an empty value; std::invalid_argument otherwise.
    static QString BoolToIconVariant(const QVariant& value);
    // Visible only for a boolean true (false when reversed); anything else is hidden either way.
    static bool BoolToVisibility(const QVariant& value, bool isReverse = false);
    // Truth of a value: empty → false, text → not empty, number → above 0, boolean → itself,
    // anything else → true; then negated when reversed.
    static bool ObjectToBool(const QVariant& value, bool isReverse = false);
    // As ObjectToBool except that any boolean counts as "anything else" (so false shows).
    static bool ObjectToVisibility(const QVariant& value, bool isReverse = false);

    Q_INVOKABLE QString boolToIconVariant(const QVariant& value) const;
    Q_INVOKABLE bool boolToVisibility(const QVariant& value, bool isReverse = false) const {
        return BoolToVisibility(value, isReverse);
    }
    Q_INVOKABLE bool objectToBool(const QVariant& value, bool isReverse = false) const {
        return ObjectToBool(value, isReverse);
    }
    Q_INVOKABLE bool objectToVisibility(const QVariant& value, bool isReverse = false) const {
        return ObjectToVisibility(value, isReverse);
    }
};

}  // namespace rz::kit
