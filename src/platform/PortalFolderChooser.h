#pragma once

#include <QObject>
#include <QString>

namespace rz::platform {

// The desktop's own folder chooser through the file-chooser portal (org.freedesktop.portal.
// FileChooser, OpenFile with "directory"). One choice at a time; the answer comes as a signal.
class PortalFolderChooser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the session bus has the portal (running or startable on demand).
    static bool IsAvailable();

    // Asks the portal to show its chooser, starting in the folder (may be empty). False when
    // there is no portal or a choice is open already; a portal that fails later says failed().
    bool Open(const QString& title, const QString& startFolder);
    bool IsOpen() const { return !_handle.isEmpty(); }

signals:
    // The local path of the chosen folder.
    void chosen(const QString& folder);
    void cancelled();
    // The portal refused or broke off: the caller shows a chooser of its own.
    void failed();

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    void Listen(const QString& handle);
    void Stop();

    QString _handle;
};

}  // namespace rz::platform
