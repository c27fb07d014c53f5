#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <stdexcept>

#include "app/common/models/ConnectorConfig.h"

namespace rz::app {

// A conversion that has no answer: a connector type outside the known seven, or a conversion back.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The title, picture and description of a connector kind as the startup page shows them. Each fails
// with NotImplementedError for a value outside ConnectorType.
QString ConnectorTitle(ConnectorType type);
QUrl ConnectorIcon(ConnectorType type);
QString ConnectorDescription(ConnectorType type);
// Converting a shown value back to a connector type is not supported: always NotImplementedError.
[[noreturn]] void ConvertConnectorBack();

// The converters for QML: `Connectors.title(type)`, `Connectors.icon(type)`,
// `Connectors.description(type)`, with `type` a `ConnectorType` value. An unknown type gives an empty value and a warning.
class ConnectorConverters : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Connectors)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString title(int type) const;
    Q_INVOKABLE QUrl icon(int type) const;
    Q_INVOKABLE QString description(int type) const;
    // True for a kind whose configuration is made from a chosen folder instead of a panel.
    Q_INVOKABLE bool picksFolder(int type) const;
};

}  // namespace rz::app
