#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

#include "core/CancelToken.h"

namespace rz::app {

// A one-shot completion of a boolean on the UI thread: the marker of a creation or a load in progress.
// Awaiters resume (from the event loop, never inside Complete) with the result, or with
// core::OperationCanceled once it was cancelled.
class PendingMarker : public std::enable_shared_from_this<PendingMarker> {
public:
    enum class State { Pending, True, False, Canceled };

    static std::shared_ptr<PendingMarker> Create() { return std::shared_ptr<PendingMarker>(new PendingMarker()); }

    State GetState() const { return _state; }
    bool IsCompleted() const { return _state != State::Pending; }

    // The first completion wins; later ones do nothing.
    void Complete(bool result) { Finish(result ? State::True : State::False); }
    void Cancel() { Finish(State::Canceled); }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<PendingMarker> marker) : _marker(std::move(marker)) {}
        bool await_ready() const noexcept { return _marker->IsCompleted(); }
        void await_suspend(std::coroutine_handle<> handle) { _marker->_waiters.push_back(handle); }
        bool await_resume() const {
            if (_marker->_state == State::Canceled) throw core::OperationCanceled();
            return _marker->_state == State::True;
        }

    private:
        std::shared_ptr<PendingMarker> _marker;
    };

    // co_await marker->Wait(): the result, or OperationCanceled.
    Awaiter Wait() { return Awaiter(shared_from_this()); }

private:
    PendingMarker() = default;

    void Finish(State state) {
        if (_state != State::Pending) return;
        _state = state;
        auto waiters = std::move(_waiters);
        _waiters.clear();
        QPointer<QCoreApplication> app = QCoreApplication::instance();
        for (auto handle : waiters) {
            // Keeps the marker alive until the waiter has read it.
            auto self = shared_from_this();
            if (app)
                QMetaObject::invokeMethod(
                    app.data(), [self, handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }

    State _state = State::Pending;
    std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace rz::app
