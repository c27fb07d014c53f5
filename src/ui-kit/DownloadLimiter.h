#pragma once

#include <coroutine>
#include <cstddef>
#include <deque>

namespace rz::kit {

// A counting limiter for coroutines of one thread (the UI thread): Acquire() completes at once while
// permits are left, otherwise when an earlier holder releases. Waiters are served in order; a
// released permit passes straight to the next waiter, resumed from the event loop.
class DownloadLimiter {
public:
    explicit DownloadLimiter(std::size_t permits) : _available(permits), _capacity(permits) {}
    DownloadLimiter(const DownloadLimiter&) = delete;
    DownloadLimiter& operator=(const DownloadLimiter&) = delete;

    // Releases its permit on destruction.
    class Permit {
    public:
        Permit() = default;
        explicit Permit(DownloadLimiter* owner) : _owner(owner) {}
        Permit(Permit&& other) noexcept : _owner(other._owner) { other._owner = nullptr; }
        Permit& operator=(Permit&& other) noexcept {
            if (this != &other) {
                Reset();
                _owner = other._owner;
                other._owner = nullptr;
            }
            return *this;
        }
        ~Permit() { Reset(); }
        void Reset() {
            if (_owner) _owner->Release();
            _owner = nullptr;
        }

    private:
        DownloadLimiter* _owner = nullptr;
    };

    class Awaiter {
    public:
        explicit Awaiter(DownloadLimiter& owner) : _owner(owner) {}
        bool await_ready() {
            if (_owner._available == 0) return false;
            --_owner._available;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) { _owner._waiters.push_back(waiting); }
        Permit await_resume() { return Permit(&_owner); }

    private:
        DownloadLimiter& _owner;
    };

    [[nodiscard]] Awaiter Acquire() { return Awaiter(*this); }

    std::size_t Available() const noexcept { return _available; }
    std::size_t Capacity() const noexcept { return _capacity; }
    std::size_t Waiting() const noexcept { return _waiters.size(); }

private:
    void Release();

    std::size_t _available;
    std::size_t _capacity;
    std::deque<std::coroutine_handle<>> _waiters;
};

}  // namespace rz::kit
