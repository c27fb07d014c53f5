#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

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
    std::vector<std::function<void()>> Callbacks;
};
}  // namespace detail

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
    // Runs the callback once when the source is cancelled (at once when it already is). Callbacks run
    // on the cancelling thread and must be short.
    void OnCancel(std::function<void()> callback) const {
        if (!_state) return;
        {
            std::lock_guard lock(_state->Mutex);
            if (!_state->Cancelled.load()) {
                _state->Callbacks.push_back(std::move(callback));
                return;
            }
        }
        callback();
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

    void Cancel() {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(_state->Mutex);
            if (_state->Cancelled.exchange(true)) return;
            callbacks.swap(_state->Callbacks);
        }
        for (auto& cb : callbacks) cb();
    }

private:
    std::shared_ptr<detail::CancelState> _state;
};

}  // namespace rz::core
