#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rz::core {

// Raised by long calls that stop because their CancelToken was cancelled.
class OperationCanceled : public std::runtime_error {
public:
    OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
struct CancelState {
    std::atomic<bool> Cancelled{false};
    std::mutex Mutex;
    std::condition_variable Done;
    std::map<std::uint64_t, std::function<void()>> Callbacks;
    std::uint64_t NextId = 1;
    std::uint64_t Running = 0;  // id of the callback being run by Cancel, 0 when none
    std::thread::id RunningThread;
};
}  // namespace detail

// Removes its callback when destroyed. When the callback is running on another thread at that
// moment, the destructor waits for it to return, so the callback never outlives what it captured.
class [[nodiscard]] CancelRegistration {
public:
    CancelRegistration() = default;
    CancelRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
    CancelRegistration(CancelRegistration&& other) noexcept : _state(std::move(other._state)), _id(other._id) {
        other._id = 0;
    }
    CancelRegistration& operator=(CancelRegistration&& other) noexcept {
        if (this != &other) {
            Unregister();
            _state = std::move(other._state);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    ~CancelRegistration() { Unregister(); }

    void Unregister() {
        if (_id == 0) return;
        if (auto state = _state.lock()) {
            std::unique_lock lock(state->Mutex);
            state->Callbacks.erase(_id);
            if (state->RunningThread != std::this_thread::get_id())
                state->Done.wait(lock, [&] { return state->Running != _id; });
        }
        _id = 0;
    }

private:
    std::weak_ptr<detail::CancelState> _state;
    std::uint64_t _id = 0;
};

// A read-only view of a CancelSource. A default token never cancels.
class CancelToken {
public:
    CancelToken() = default;

    bool IsCancellationRequested() const noexcept {
        return _state && _state->Cancelled.load(std::memory_order_acquire);
    }
    bool CanBeCanceled() const noexcept { return static_cast<bool>(_state); }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceled();
    }
    // Runs the callback once when the source is cancelled (at once when it already is), unless the
    // registration was dropped before. Callbacks run on the cancelling thread and must be short.
    CancelRegistration OnCancel(std::function<void()> callback) const {
        if (!_state) return {};
        {
            std::lock_guard lock(_state->Mutex);
            if (!_state->Cancelled.load()) {
                auto id = _state->NextId++;
                _state->Callbacks.emplace(id, std::move(callback));
                return CancelRegistration(_state, id);
            }
        }
        callback();
        return {};
    }

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<detail::CancelState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::CancelState> _state;
};

class CancelSource {
public:
    CancelSource() : _state(std::make_shared<detail::CancelState>()) {}

    CancelToken Token() const { return CancelToken(_state); }
    bool IsCancellationRequested() const noexcept { return _state->Cancelled.load(); }

    // Cancels once; runs the registered callbacks on this thread, in registration order.
    void Cancel() {
        std::unique_lock lock(_state->Mutex);
        if (_state->Cancelled.exchange(true)) return;
        _state->RunningThread = std::this_thread::get_id();
        while (!_state->Callbacks.empty()) {
            auto node = _state->Callbacks.extract(_state->Callbacks.begin());
            _state->Running = node.key();
            lock.unlock();
            node.mapped()();
            lock.lock();
            _state->Running = 0;
            _state->Done.notify_all();
        }
        _state->RunningThread = {};
    }

private:
    std::shared_ptr<detail::CancelState> _state;
};

// Sleeps for the delay; throws OperationCanceled as soon as the token is cancelled.
inline void SleepFor(std::chrono::milliseconds delay, const CancelToken& token) {
    std::mutex mutex;
    std::condition_variable woken;
    bool cancelled = false;
    // Its end waits for a callback that is running, so the state above may live on the stack.
    auto registration = token.OnCancel([&] {
        std::lock_guard lock(mutex);
        cancelled = true;
        woken.notify_all();
    });
    std::unique_lock lock(mutex);
    woken.wait_for(lock, delay, [&] { return cancelled; });
    if (cancelled) throw OperationCanceled();
}

}  // namespace rz::core
