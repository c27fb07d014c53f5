#include "ui-kit/DesktopFolderChooser.h"

namespace rz::kit {

DesktopFolderChooser::DesktopFolderChooser(QObject* parent) : QObject(parent) {
    connect(&_portal, &platform::PortalFolderChooser::chosen, this,
            [this](const QString& folder) { emit chosen(QUrl::fromLocalFile(folder)); });
    connect(&_portal, &platform::PortalFolderChooser::cancelled, this, &DesktopFolderChooser::cancelled);
    connect(&_portal, &platform::PortalFolderChooser::failed, this, &DesktopFolderChooser::failed);
}

bool DesktopFolderChooser::open(const QString& title, const QUrl& startFolder) {
    // A second press while the desktop's chooser shows opens nothing more.
    if (_portal.IsOpen()) return true;
    if (!platform::PortalFolderChooser::IsAvailable()) return false;
    return _portal.Open(title, startFolder.isLocalFile() ? startFolder.toLocalFile() : QString());
}

}  // namespace rz::kit
