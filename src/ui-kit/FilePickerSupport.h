#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// What the QML pickers (FilePicker, FileChooserDialog) need: the dialog filters of a type list, the
// start folder, the folders' paths and the file a save names.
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
    // The user's Downloads folder while it exists, else the home folder.
    Q_INVOKABLE QUrl downloadsFolder() const;
    // Keeps where a pick was made: the picked folder itself, or the folder of the picked file.
    Q_INVOKABLE void remember(const QUrl& picked, bool isFolder) const;
    // The folder a typed or pasted text names (an absolute path, "~/..." or a file:// address), the
    // text as it is (a name may end in a blank); empty when it names no existing folder.
    Q_INVOKABLE QUrl typedFolder(const QString& text) const;
    // The file a typed or pasted text names (read as typedFolder reads it) when it is an existing
    // file that one of `nameFilters` matches (any file when there are none); empty otherwise.
    Q_INVOKABLE QUrl typedFile(const QString& text, const QStringList& nameFilters) const;
    // Why a typed text leads nowhere: "missing" (no absolute path, or nothing there), "notFolder"
    // (with `foldersOnly`, something there that is no folder), "type" (a file none of
    // `nameFilters` matches), or empty when it names a folder or a file to take.
    Q_INVOKABLE QString typedProblem(const QString& text, const QStringList& nameFilters, bool foldersOnly) const;
    // A folder's path as the user reads and types it.
    Q_INVOKABLE QString pathOf(const QUrl& folder) const;
    // The folder above; empty at the top.
    Q_INVOKABLE QUrl parentFolder(const QUrl& folder) const;
    // The address to give FolderListModel for a local folder: Qt 6.4's model reads the local path of
    // its folder as a URL again, so '#', '?' and '%' in a name would cut or change it. The path is
    // percent-encoded once more; the model's own entries (fileUrl) are then the right addresses.
    Q_INVOKABLE QUrl listedFolder(const QUrl& folder) const;
    // What keeps a folder from being listed: "missing" (gone, or no folder), "unreadable" (no
    // permission to list it), or empty when it can be listed.
    Q_INVOKABLE QString folderProblem(const QUrl& folder) const;
    // The file a save dialog writes: `name` as typed (a name in `folder`, or a path of its own),
    // with the first filter's extension added when it has none of the filters' ones; empty when the
    // name names no file whose folder exists (blank, "." or "..", a folder).
    Q_INVOKABLE QUrl savedFile(const QUrl& folder, const QString& name, const QStringList& nameFilters) const;
    Q_INVOKABLE bool exists(const QUrl& file) const;
    Q_INVOKABLE QString fileNameOf(const QUrl& file) const;
};

}  // namespace rz::kit
