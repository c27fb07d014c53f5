#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace rz::platform {

// Keeps the screen saver and the screen's idle dimming off while it is inhibited, over the session
// bus: org.freedesktop.ScreenSaver, or the desktop portal's Inhibit (idle) in a sandbox. Calls are
// asynchronous; a release asked for while the service has not answered yet follows its answer. A
// missing or failing service is logged once per process and otherwise ignored.
class IdleInhibitor : public QObject {
    Q_OBJECT
public:
    enum class Interface { ScreenSaver, Portal };

    // The portal inside a Flatpak or Snap sandbox, the screen saver service otherwise.
    static Interface DefaultInterface();

    explicit IdleInhibitor(QString reason, Interface interface = DefaultInterface(), QObject* parent = nullptr);
    // Releases what it holds.
    ~IdleInhibitor() override;

    void SetInhibited(bool inhibited);
    // What was asked for last.
    bool IsInhibited() const;
    // Whether the service granted the inhibition and it is not released yet.
    bool IsHeld() const;

signals:
    void heldChanged(bool held);

private:
    struct State;
    void Request();
    std::shared_ptr<State> _state;
};

}  // namespace rz::platform
