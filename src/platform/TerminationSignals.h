#pragma once

#include <QObject>

class QSocketNotifier;

namespace rz::platform {

// SIGTERM, SIGINT and SIGHUP (a logout, a service manager's stop, Ctrl+C) as a Qt signal on the
// thread that made the object: the handler only writes the signal's number into a pipe, which a
// QSocketNotifier reads in the event loop. One instance per process; while it lives the signals no
// longer end the process, and its destructor gives them back their default action.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Throws std::system_error when the pipe or a handler cannot be set up.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // Each signal that came, by its number.
    void received(int signal);

private:
    void Drain();

    int _read = -1;
    QSocketNotifier* _notifier = nullptr;
};

}  // namespace rz::platform
