#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// What the QML pickers (FilePicker) need: the dialog filters of a type list and the start folder.
class FilePickerSupport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // ".json,,.txt" → ["*.json", "*.txt"].
    Q_INVOKABLE QStringList nameFilters(const QString& fileTypes) const;
    // The user's desktop folder (the home folder when there is none).
    Q_INVOKABLE QUrl desktopFolder() const;
};

}  // namespace rz::kit
