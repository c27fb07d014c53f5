/*
 * Turns loosely typed QML values into booleans and icon variant names. The object conversions
 * share Truth, which answers true, false or "anything else", and they take the last as true before
 * applying isReverse. The static methods hold the rules; the lower-case method wraps one of them
 * for QML and turns its C++ exception into a JavaScript error.
 */
#include "ui-kit/Converters.h"

#include <QJSEngine>
#include <QJSValue>

#include <stdexcept>


namespace rz::kit {
namespace {

bool IsEmpty(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return true;
    // A QJSValue holding null or undefined is still a valid QVariant, so the checks above do not
    // catch it.
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        auto js = value.value<QJSValue>();
        return js.isNull() || js.isUndefined();
    }
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) return value.value<QObject*>() == nullptr;
    return false;
}

QVariant Unwrap(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

// nullopt for "anything else".
std::optional<bool> Truth(const QVariant& raw, bool booleansCount) {
    if (IsEmpty(raw)) return false;
    auto value = Unwrap(raw);
    switch (value.metaType().id()) {
        case QMetaType::QString: return !value.toString().isEmpty();
        case QMetaType::Int: return value.toInt() > 0;
        case QMetaType::Double: return value.toDouble() > 0;
        case QMetaType::Bool:
            // For visibility a boolean is only a value that is present: ObjectToVisibility(false,
            // false) gets nullopt, takes it as true and returns true, while ObjectToBool(false,
            // false) returns false.
            if (booleansCount) return value.toBool();
            return std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace

QString Converters::BoolToIconVariant(const QVariant& raw) {
    if (IsEmpty(raw)) return QStringLiteral("Regular");
    auto value = Unwrap(raw);
    if (value.metaType().id() != QMetaType::Bool)
        throw std::invalid_argument(std::string("Cannot convert a value of type ") +
                                    (value.typeName() ? value.typeName() : "?") + " to an icon variant.");
    return value.toBool() ? QStringLiteral("Filled") : QStringLiteral("Regular");
}

bool Converters::BoolToVisibility(const QVariant& raw, bool isReverse) {
    auto value = Unwrap(raw);
    // Anything but a boolean gives false whatever isReverse says; only a real boolean is inverted.
    if (IsEmpty(raw) || value.metaType().id() != QMetaType::Bool) return false;
    return value.toBool() != isReverse;
}

bool Converters::ObjectToBool(const QVariant& value, bool isReverse) {
    // An empty string gives false, so the result is false without isReverse and true with it.
    return Truth(value, true).value_or(true) != isReverse;
}

bool Converters::ObjectToVisibility(const QVariant& value, bool isReverse) {
    return Truth(value, false).value_or(true) != isReverse;
}

QString Converters::boolToIconVariant(const QVariant& value) const {
    try {
        return BoolToIconVariant(value);
    } catch (const std::invalid_argument& ex) {
        // throwError only marks the exception as pending in the engine, so the method must still
        // return a value. An object without a QML engine just yields the fallback.
        if (auto* engine = qjsEngine(this)) engine->throwError(QJSValue::TypeError, QString::fromStdString(ex.what()));
        return QStringLiteral("Regular");
    }
}

}  // namespace rz::kit
