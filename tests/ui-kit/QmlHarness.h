#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <memory>

namespace rz::test {

// Loads QML that imports RarezoRurozo.Kit and records every warning printed meanwhile.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    // Creates the root object of the QML text; nullptr (with the errors in Warnings()) on failure.
    QObject* Create(const QString& qml);
    QQmlEngine& Engine() { return *_engine; }
    // Warnings, errors and QML messages since the harness was made.
    QStringList Warnings() const;

    // A descendant by objectName (or the root itself).
    static QObject* Find(QObject* root, const QString& name);

private:
    std::unique_ptr<QQmlEngine> _engine;
    std::vector<std::unique_ptr<QObject>> _objects;
};

}  // namespace rz::test
