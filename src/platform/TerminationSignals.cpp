/*
 * Carries termination signals from the handler to Qt code through a pipe. OnSignal writes one
 * byte, the notifier wakes the event loop, and Drain emits received for each byte, so SIGTERM
 * arrives as 15. The write end is shared by the whole process and also marks that an instance
 * exists.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace rz::platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, read by the handler: only async-signal-safe calls happen there.
std::atomic<int> writeEnd{-1};

void OnSignal(int number) {
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (int fd = writeEnd.load(std::memory_order_relaxed); fd >= 0) {
        // A full pipe already holds a wake-up; the byte may be dropped.
        ssize_t ignored = ::write(fd, &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void SetAction(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(number, &action, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot handle signal " + std::to_string(number));
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (writeEnd.load() >= 0) throw std::logic_error("The termination signals are handled already.");
    int fds[2];
    // Non-blocking at both ends: the handler must not hang on a full pipe, and Drain must return
    // from an empty one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot make the signal pipe");
    _read = fds[0];
    // Stored before the handlers are installed, so the first signal already finds the pipe.
    writeEnd.store(fds[1]);
    _notifier = new QSocketNotifier(_read, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    try {
        for (int number : kSignals) SetAction(number, &OnSignal);
    } catch (...) {
        for (int number : kSignals) ::signal(number, SIG_DFL);
        ::close(writeEnd.exchange(-1));
        ::close(_read);
        throw;
    }
}

TerminationSignals::~TerminationSignals() {
    // The handlers go first, then the notifier, and the descriptors they use last.
    for (int number : kSignals) ::signal(number, SIG_DFL);
    delete _notifier;
    ::close(writeEnd.exchange(-1));
    ::close(_read);
}

void TerminationSignals::Drain() {
    unsigned char bytes[64];
    for (;;) {
        ssize_t n = ::read(_read, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        // An empty pipe gives -1 with EAGAIN, the normal way out.
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) emit received(bytes[i]);
    }
}

}  // namespace rz::platform
