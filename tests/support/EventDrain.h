#pragma once

// Settles what a test left in flight before its objects go: the work running or queued on the thread
// pools, the calls queued back to the application's thread, the objects handed to deleteLater. One
// pass of processEvents leaves what that pass queued in turn (a coroutine resumed from the queue
// queues its next step, a pool task finished after the pass queues its answer), and that runs later
// into freed objects, or in the next test.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "support/UnsettledDrains.h"
#include "ui-kit/Background.h"

namespace rz::test {

namespace detail {

// Counts the events delivered to the objects of the application's thread while it is installed.
class DeliveredEvents final : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override {
        if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++Count;
        return false;
    }
};

}  // namespace detail

// Waits until Qt's global pool, the background pool and the given pools are idle, delivering the
// application thread's posted events and deferred deletions meanwhile (a pool task may wait for this
// thread), and then delivers them until a round delivers none while the pools stay idle. Timers and
// sockets are not waited for. Gives up after `bound`, saying what was left on standard error and
// failing the running test (UnsettledDrains.h); true when everything settled. Call it on the
// application's thread, before the objects the work reaches go, and again after a window or engine
// is destroyed (what it handed to deleteLater).
inline bool DrainEvents(std::initializer_list<QThreadPool*> more = {},
                        std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    std::vector<QThreadPool*> pools{QThreadPool::globalInstance(), &kit::BackgroundPool()};
    pools.insert(pools.end(), more.begin(), more.end());
    detail::DeliveredEvents delivered;
    QElapsedTimer timer;
    timer.start();
    int busy = 0;
    for (;;) {
        busy = 0;
        for (auto* pool : pools)
            if (!pool->waitForDone(busy ? 0 : 10)) ++busy;
        delivered.Count = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (busy == 0 && delivered.Count == 0) return true;
        if (timer.elapsed() > bound.count()) break;
    }
    std::fprintf(stderr, "DrainEvents: still busy after %lld ms (%d pools working, %d events in the last round)\n",
                 static_cast<long long>(timer.elapsed()), busy, delivered.Count);
    ++UnsettledDrains();
    return false;
}

}  // namespace rz::test
