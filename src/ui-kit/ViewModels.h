#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace rz::kit {

// Page view models for QML, by name: `property var viewModel: ViewModels.get("LocalFilesPageViewModel")`.
// The application registers a factory per name (usually a container singleton); the objects stay owned
// by C++. An unknown name gives null and a warning.
class ViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<QObject*()>;

    using QObject::QObject;
    static void Register(const QString& name, Factory factory);
    static void Unregister(const QString& name);
    static QObject* Get(const QString& name);

    Q_INVOKABLE QObject* get(const QString& name) const { return Get(name); }
};

}  // namespace rz::kit
