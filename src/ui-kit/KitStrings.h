#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// Localised texts for QML: `text: KitStrings.get("Hide")`. The texts come from the IResourceToolkit
// registered in the application's container (ShareDependencies); without one, the key itself.
class KitStrings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString get(const QString& key) const;
};

}  // namespace rz::kit
