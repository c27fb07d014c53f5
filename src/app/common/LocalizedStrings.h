#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace rz::app {

// The localised texts for QML: `Strings.text("AppName")`, `Strings.format("Template", [a, b])`.
class LocalizedStrings : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Strings)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QStringList& arguments) const;
};

}  // namespace rz::app
