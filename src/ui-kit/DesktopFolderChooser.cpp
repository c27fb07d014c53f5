/*
 * Hands QML requests for a folder, a file to open or a file to save to one shared portal object,
 * and turns its answers into this class's signals. The three calls follow one path: a standing
 * request is settled by Busy, then availability is checked, then the request is sent. A false
 * result means the desktop shows nothing and the caller has to show its own chooser.
 */
#include "ui-kit/DesktopFolderChooser.h"

#include <QWindow>

#include "ui-kit/SharedFileToolkit.h"

namespace rz::kit {

DesktopFolderChooser::DesktopFolderChooser(QObject* parent) : QObject(parent) {
    // The portal answers with a plain path; fromLocalFile escapes characters such as '#' that
    // would otherwise cut the address.
    connect(&_portal, &platform::PortalFolderChooser::chosen, this,
            [this](const QString& folder) { emit chosen(QUrl::fromLocalFile(folder)); });
    connect(&_portal, &platform::PortalFolderChooser::cancelled, this, &DesktopFolderChooser::cancelled);
    connect(&_portal, &platform::PortalFolderChooser::failed, this, &DesktopFolderChooser::failed);
}

bool DesktopFolderChooser::Busy() {
    if (!_portal.IsOpen()) return false;
    // A second press while the desktop's chooser shows opens nothing more; one a while later finds
    // no chooser over the window (a shown one is modal): the request is given up for ours.
    if (!_portal.IsPastDoubleClick()) return true;
    // Given up before false is returned, because the caller opens its own chooser on that answer.
    _portal.Abandon();
    return false;
}

bool DesktopFolderChooser::open(const QString& title, const QUrl& startFolder, QObject* window) {
    if (_portal.IsOpen()) return Busy();
    if (!platform::PortalFolderChooser::IsAvailable()) return false;
    // A start folder that is not local is sent as an empty string, and a `window` that is no
    // QWindow as a null pointer.
    return _portal.Open(title, startFolder.isLocalFile() ? startFolder.toLocalFile() : QString(),
                        platform::PortalFolderChooser::ParentWindowOf(qobject_cast<QWindow*>(window)));
}

namespace {
// Keeps the types without a star: ".xqv,.json" gives ".xqv" and ".json".
QStringList Extensions(const QString& fileTypes) {
    QStringList extensions;
    for (const auto& type : SplitFileTypes(fileTypes.toStdString())) extensions << QString::fromStdString(type);
    return extensions;
}
QString LocalFolder(const QUrl& folder) { return folder.isLocalFile() ? folder.toLocalFile() : QString(); }
}  // namespace

bool DesktopFolderChooser::openFile(const QString& title, const QUrl& startFolder, const QString& fileTypes,
                                    QObject* window) {
    if (_portal.IsOpen()) return Busy();
    if (!platform::PortalFolderChooser::IsAvailable()) return false;
    return _portal.OpenFile(title, LocalFolder(startFolder), Extensions(fileTypes),
                            platform::PortalFolderChooser::ParentWindowOf(qobject_cast<QWindow*>(window)));
}

bool DesktopFolderChooser::saveFile(const QString& title, const QUrl& startFolder, const QString& name,
                                    const QString& fileTypes, QObject* window) {
    if (_portal.IsOpen()) return Busy();
    if (!platform::PortalFolderChooser::IsAvailable()) return false;
    return _portal.SaveFile(title, LocalFolder(startFolder), name, Extensions(fileTypes),
                            platform::PortalFolderChooser::ParentWindowOf(qobject_cast<QWindow*>(window)));
}

}  // namespace rz::kit
