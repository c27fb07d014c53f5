#pragma once

// Holds a fake server's handlers, which wait on it until the test opens it (at most ten seconds, so a
// test that fails before opening it does not hang the server). Going out of scope opens it and waits
// until every handler has left, so a handler never wakes on a destroyed gate.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rz::test {

class Gate {
public:
    Gate() = default;
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    ~Gate() {
        std::unique_lock lock(_mutex);
        _open = true;
        _changed.notify_all();
        _left.wait(lock, [&] { return _waiting == 0; });
    }

    void Wait() {
        std::unique_lock lock(_mutex);
        ++_waiting;
        _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _open; });
        if (--_waiting == 0) _left.notify_all();
    }
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed, _left;
    bool _open = false;
    int _waiting = 0;
};

}  // namespace rz::test
