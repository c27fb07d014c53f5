#pragma once

#include <QColor>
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

    // The setting that keeps the folder of the last pick.
    static constexpr const char* LastFolderKey = "LastPickedFolder";

    // ".json,,.txt" → ["*.json", "*.txt"].
    Q_INVOKABLE QStringList nameFilters(const QString& fileTypes) const;
    // Where a picker opens: the folder of the last pick while it exists, else the home folder.
    Q_INVOKABLE QUrl startFolder() const;
    // Keeps where a pick was made: the picked folder itself, or the folder of the picked file.
    Q_INVOKABLE void remember(const QUrl& picked, bool isFolder) const;
    // The folder a typed or pasted text names (an absolute path, "~/..." or a file:// address), the
    // text as it is (a name may end in a blank); empty when it names no existing folder.
    Q_INVOKABLE QUrl typedFolder(const QString& text) const;
    // A folder's path as the user reads and types it.
    Q_INVOKABLE QString pathOf(const QUrl& folder) const;
    // The folder above; empty at the top.
    Q_INVOKABLE QUrl parentFolder(const QUrl& folder) const;
    // The address to give FolderListModel for a local folder: Qt 6.4's model reads the local path of
    // its folder as a URL again, so '#', '?' and '%' in a name would cut or change it. The path is
    // percent-encoded once more; the model's own entries (fileUrl) are then the right addresses.
    Q_INVOKABLE QUrl listedFolder(const QUrl& folder) const;
    // Qt's own dialogs draw with the window's palette, but their path bar has a fixed white
    // background: give the path bars of the dialogs open in the window this colour.
    Q_INVOKABLE void paintPathBars(QObject* window, const QColor& color) const;
};

}  // namespace rz::kit
