#pragma once

// Holds a fake server's handlers, which wait on it until the test opens it (at most ten seconds, so a
// test that fails before opening it does not hang the server).
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rz::test {

class Gate {
public:
    void Wait() {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _open; });
    }
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
};

}  // namespace rz::test
