#pragma once

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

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

namespace rz::kit {

// A limiter of an amount shared by coroutines of the UI thread, such as the bytes that decodes may hold
// at once: Acquire(n) completes at once while n is left, otherwise when earlier holders have given back
// enough. Waiters are served in order, so a large one is not overtaken for ever; an ask over the
// capacity is granted the whole capacity. TryAcquire and giving back work on any thread (a decode on
// the pool takes its share there when it is free at once); waiters are resumed on the UI thread.
class AmountLimiter {
public:
    explicit AmountLimiter(std::int64_t capacity) : _available(capacity), _capacity(capacity) {}
    AmountLimiter(const AmountLimiter&) = delete;
    AmountLimiter& operator=(const AmountLimiter&) = delete;

    // Gives its amount back on destruction.
    class Grant {
    public:
        Grant() = default;
        Grant(AmountLimiter* owner, std::int64_t amount) : _owner(owner), _amount(amount) {}
        Grant(Grant&& other) noexcept : _owner(std::exchange(other._owner, nullptr)), _amount(other._amount) {}
        Grant& operator=(Grant&& other) noexcept {
            if (this != &other) {
                Reset();
                _owner = std::exchange(other._owner, nullptr);
                _amount = other._amount;
            }
            return *this;
        }
        ~Grant() { Reset(); }
        void Reset() {
            if (auto* owner = std::exchange(_owner, nullptr)) owner->Release(_amount);
        }
        std::int64_t Amount() const noexcept { return _owner ? _amount : 0; }
        explicit operator bool() const noexcept { return _owner != nullptr; }

    private:
        AmountLimiter* _owner = nullptr;
        std::int64_t _amount = 0;
    };

    class Awaiter {
    public:
        Awaiter(AmountLimiter& owner, std::int64_t amount) : _owner(owner), _amount(owner.Clamped(amount)) {}
        bool await_ready() const noexcept { return false; }
        // Takes the amount and goes on at once when it is free and no one waits before it.
        bool await_suspend(std::coroutine_handle<> waiting) {
            std::lock_guard lock(_owner._lock);
            if (_owner._waiters.empty() && _owner._available >= _amount) {
                _owner._available -= _amount;
                return false;
            }
            _owner._waiters.push_back({waiting, _amount});
            return true;
        }
        Grant await_resume() { return Grant(&_owner, _amount); }

    private:
        AmountLimiter& _owner;
        std::int64_t _amount;
    };

    [[nodiscard]] Awaiter Acquire(std::int64_t amount) { return Awaiter(*this, amount); }
    // The amount at once when it is free and no one waits for it; an empty grant otherwise.
    [[nodiscard]] Grant TryAcquire(std::int64_t amount) {
        amount = Clamped(amount);
        std::lock_guard lock(_lock);
        if (!_waiters.empty() || _available < amount) return {};
        _available -= amount;
        return Grant(this, amount);
    }

    std::int64_t Available() const {
        std::lock_guard lock(_lock);
        return _available;
    }
    std::int64_t Capacity() const noexcept { return _capacity; }
    std::size_t Waiting() const {
        std::lock_guard lock(_lock);
        return _waiters.size();
    }

private:
    struct Waiter {
        std::coroutine_handle<> Handle;
        std::int64_t Amount;
    };
    std::int64_t Clamped(std::int64_t amount) const noexcept { return std::clamp<std::int64_t>(amount, 0, _capacity); }
    void Release(std::int64_t amount);

    mutable std::mutex _lock;
    std::int64_t _available;
    const std::int64_t _capacity;
    std::deque<Waiter> _waiters;
};

}  // namespace rz::kit
