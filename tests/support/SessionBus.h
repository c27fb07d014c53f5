#pragma once

// A private D-Bus session bus for tests (package dbus), so that nothing reaches the user's desktop.
// It activates no services: only what a test registers answers.

#include <QByteArray>
#include <QProcess>

#include "support/TempHome.h"

namespace rz::test {

class PrivateSessionBus {
public:
    // Starts dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it. Must run before the process
    // first uses the session bus. Address() is empty when the daemon cannot start.
    PrivateSessionBus() {
        auto config = _dir.Path() / "session.conf";
        WriteFile(config,
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig>\n"
                  "  <type>session</type>\n"
                  "  <listen>unix:dir=" + _dir.Path().string() + "</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n");
        _daemon.start("dbus-daemon", {"--config-file=" + QString::fromStdString(config.string()), "--nofork",
                                      "--print-address=1"});
        if (!_daemon.waitForStarted(5000) || !_daemon.waitForReadyRead(5000)) return;
        _address = _daemon.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", _address);
    }
    ~PrivateSessionBus() {
        if (_daemon.state() == QProcess::NotRunning) return;
        _daemon.terminate();
        _daemon.waitForFinished(3000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QByteArray& Address() const { return _address; }

private:
    TempDir _dir;
    QProcess _daemon;
    QByteArray _address;
};

}  // namespace rz::test
