/*
 * Supplies the shared thread pool and the ordered queue that runs on it. Start appends under the
 * mutex, and only a call that finds no drain running puts one on the pool, so a Serial takes up at
 * most one pool thread.
 */
#include "ui-kit/Background.h"

#include <QThread>

#include <algorithm>
#include <deque>
#include <mutex>

namespace rz::kit {

QThreadPool& BackgroundPool() {
    // Never deleted, so no static destructor waits at exit for calls still blocking. With 4 ideal
    // threads the limit is max(32, 16) = 32, with 12 it is 48.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(std::max(32, QThread::idealThreadCount() * 4));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

struct Serial::State {
    std::mutex Mutex;
    std::deque<std::function<void()>> Tasks;
    bool Running = false;
};

Serial::Serial() : _state(std::make_shared<State>()) {}

void Serial::Start(std::function<void()> task) const {
    {
        std::lock_guard lock(_state->Mutex);
        _state->Tasks.push_back(std::move(task));
        if (_state->Running) return;
        _state->Running = true;
    }
    // One pool task drains the queue, so no two of its tasks overlap.
    BackgroundPool().start([state = _state] {
        for (;;) {
            std::function<void()> next;
            {
                std::lock_guard lock(state->Mutex);
                if (state->Tasks.empty()) {
                    // Cleared under the same lock that saw the queue empty: a later Start then
                    // finds false and launches a new drain, so no task is left stranded.
                    state->Running = false;
                    return;
                }
                next = std::move(state->Tasks.front());
                state->Tasks.pop_front();
            }
            // Runs outside the lock, so a task may itself call Start on this queue.
            next();
        }
    });
}

}  // namespace rz::kit
