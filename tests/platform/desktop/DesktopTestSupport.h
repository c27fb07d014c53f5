#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>

namespace rz::platform::test {

// The private session bus of the test process; empty when dbus-daemon cannot start.
const QByteArray& SessionBusAddress();

// Runs events until the condition holds or the time is up; whether it holds.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs playerctl against one player; its output without the line end.
inline std::string Playerctl(const QString& player, const QStringList& args) {
    QProcess p;
    p.start("playerctl", QStringList{"--player", player} + args);
    if (!p.waitForStarted(5000)) return "<not started>";
    // Pump while waiting: our own D-Bus objects answer on this thread.
    WaitFor([&] { return p.state() == QProcess::NotRunning; }, std::chrono::seconds(5));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

}  // namespace rz::platform::test
