#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QVariantMap>

class QWindow;

namespace rz::platform {

// The desktop's own chooser through the file-chooser portal (org.freedesktop.portal.FileChooser): a
// folder (OpenFile with "directory"), a file to open or a file to save, the files offered by
// extension. One choice at a time; the answer comes as a signal. A portal that takes the request and
// shows nothing (the program keeps the keyboard focus ShowLimit after it, or is pressed again a
// while after it) is given up: its request is closed and failed() says so. A portal that takes the
// call only after it was given up (one still starting) has that request closed as it names it, so
// that no chooser of its own shows over the program's.
class PortalFolderChooser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the session bus has the portal (running or startable on demand).
    static bool IsAvailable();

    // Asks the portal to show its chooser, starting in the folder (may be empty), over the window
    // named by `parentWindow` (ParentWindowOf; empty: over none). False when there is no portal or a
    // choice is open already; a portal that fails later says failed().
    bool Open(const QString& title, const QString& startFolder, const QString& parentWindow = {});
    // The same for a file to open, offered by extension (".xqv"; none: every file).
    bool OpenFile(const QString& title, const QString& startFolder, const QStringList& extensions,
                  const QString& parentWindow = {});
    // The same for a file to save, named `name` at first.
    bool SaveFile(const QString& title, const QString& startFolder, const QString& name,
                  const QStringList& extensions, const QString& parentWindow = {});
    // The portal's name of a window ("x11:<id in hex>" on X11); empty where it has none (no window,
    // another platform), and the chooser then opens over no window.
    static QString ParentWindowOf(const QWindow* window);
    bool IsOpen() const { return !_handle.isEmpty(); }
    // An open request asked for longer than a double click ago: a new press means its chooser is not
    // there (a shown one is modal over the window that asks).
    bool IsPastDoubleClick() const { return IsOpen() && _asked.isValid() && _asked.elapsed() > 700; }
    // Closes the open request (its chooser, if any) without an answer.
    void Abandon();
    // How long a request may go without a chooser taking the focus from the program.
    static void SetShowLimit(int milliseconds);

signals:
    // The local path of the chosen folder or file.
    void chosen(const QString& path);
    void cancelled();
    // The portal refused or broke off: the caller shows a chooser of its own.
    void failed();

private slots:
    void OnResponse(uint response, const QVariantMap& results);

private:
    bool Request(const QString& method, const QString& title, QVariantMap options, const QString& startFolder,
                 const QString& parentWindow);
    void Listen(const QString& handle);
    void Stop();
    void CheckShown();

    QString _handle;
    QElapsedTimer _asked;
    unsigned _requests = 0;
    bool _accepted = false;  // the portal answered the open call of the request
    QSet<unsigned> _givenUpUnaccepted;
    QTimer _showCheck;
};

}  // namespace rz::platform
