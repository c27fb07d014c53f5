#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "platform/PortalFolderChooser.h"

namespace rz::kit {

// The desktop's chooser (the file-chooser portal) for QML, of a folder (open), a file to open
// (openFile) or to save (saveFile): each says whether it shows; the answer is chosen(url),
// cancelled() or failed() (then the caller shows its own). While it shows, nothing more opens; a
// desktop that shows no chooser is given up (failed(), or false from a later press).
class DesktopFolderChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DesktopFolderChooser(QObject* parent = nullptr);

    // `window` (a QWindow, the item's Window.window) is the one the desktop's chooser opens over.
    Q_INVOKABLE bool open(const QString& title, const QUrl& startFolder, QObject* window = nullptr);
    // `fileTypes` as FilePicker takes them (".xqv,.json").
    Q_INVOKABLE bool openFile(const QString& title, const QUrl& startFolder, const QString& fileTypes,
                              QObject* window = nullptr);
    Q_INVOKABLE bool saveFile(const QString& title, const QUrl& startFolder, const QString& name,
                              const QString& fileTypes, QObject* window = nullptr);

signals:
    void chosen(const QUrl& folder);
    void cancelled();
    void failed();

private:
    // Whether an open request still stands (true) or was given up (false, the caller shows its own).
    bool Busy();

    platform::PortalFolderChooser _portal;
};

}  // namespace rz::kit
