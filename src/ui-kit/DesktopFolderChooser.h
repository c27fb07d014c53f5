#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "platform/PortalFolderChooser.h"

namespace rz::kit {

// The desktop's folder chooser (the file-chooser portal) for QML: open() says whether it shows;
// the answer is chosen(url), cancelled() or failed() (then the caller shows its own). While it
// shows, open() does nothing more.
class DesktopFolderChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DesktopFolderChooser(QObject* parent = nullptr);

    Q_INVOKABLE bool open(const QString& title, const QUrl& startFolder);

signals:
    void chosen(const QUrl& folder);
    void cancelled();
    void failed();

private:
    platform::PortalFolderChooser _portal;
};

}  // namespace rz::kit
