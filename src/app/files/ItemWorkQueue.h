#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace rz::app {

// The pool of the per-entry follow-up work of the files pages (lengths, thumbnails): a few threads of
// its own, so that the thousands of entries of a big folder do not hold up the shared background
// pool, which the listings themselves use.
QThreadPool& ItemWorkPool();

namespace detail {
template <class R>
struct ItemWorkState {
    std::optional<R> Value;
    std::exception_ptr Error;
};
}  // namespace detail

// Runs a blocking callable on ItemWorkPool() and resumes on the UI thread with its result. When
// `alive` is false by the time the pool reaches the job (the entry was dropped), the callable is
// skipped and the result is nothing.
template <class F>
class ItemWork {
public:
    using Result = std::invoke_result_t<F&>;
    static_assert(!std::is_void_v<Result>, "Item work gives a result.");

    ItemWork(F fn, std::shared_ptr<std::atomic<bool>> alive)
        : _fn(std::move(fn)), _alive(std::move(alive)), _state(std::make_shared<detail::ItemWorkState<Result>>()) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        QPointer<QObject> ui = QCoreApplication::instance();
        if (!ui) throw std::logic_error("Item work needs a running QCoreApplication.");
        auto fn = std::make_shared<F>(std::move(_fn));
        ItemWorkPool().start([fn, alive = _alive, state = _state, awaiting, ui]() mutable {
            try {
                if (!alive || alive->load()) state->Value.emplace((*fn)());
            } catch (...) {
                state->Error = std::current_exception();
            }
            fn.reset();
            if (QObject* app = ui.data())
                QMetaObject::invokeMethod(app, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }
    std::optional<Result> await_resume() {
        if (_state->Error) std::rethrow_exception(_state->Error);
        return std::move(_state->Value);
    }

private:
    F _fn;
    std::shared_ptr<std::atomic<bool>> _alive;
    std::shared_ptr<detail::ItemWorkState<Result>> _state;
};

// `auto work = [=] { ... }; auto result = co_await RunItemWork(work, alive);` — a named callable,
// as with kit::background (GCC 12).
template <class F>
[[nodiscard]] auto RunItemWork(F& fn, std::shared_ptr<std::atomic<bool>> alive) {
    return ItemWork<std::decay_t<F>>(std::move(fn), std::move(alive));
}

}  // namespace rz::app
