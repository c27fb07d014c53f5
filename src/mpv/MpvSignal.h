#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rz::mpv {

// A thread-safe list of handlers. Raise calls a snapshot of the handlers outside the lock, so a
// handler may subscribe or unsubscribe (itself included) while it runs.
template <class... Args>
class MpvSignal {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) {
        std::lock_guard lock(_mutex);
        int id = ++_lastId;
        _handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
        return id;
    }

    void Unsubscribe(int id) {
        std::lock_guard lock(_mutex);
        std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
    }

    void Raise(Args... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(_mutex);
            for (const auto& entry : _handlers) snapshot.push_back(entry.second);
        }
        for (const auto& handler : snapshot) (*handler)(args...);
    }

private:
    mutable std::mutex _mutex;
    int _lastId = 0;
    std::vector<std::pair<int, std::shared_ptr<Handler>>> _handlers;
};

}  // namespace rz::mpv
