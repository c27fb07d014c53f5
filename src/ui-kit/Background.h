#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace rz::kit {

// The shared pool that runs blocking calls for the UI thread. Sized for blocking I/O rather than for
// CPU work, so that a few slow requests do not hold up everything else.
QThreadPool& BackgroundPool();

namespace detail {

template <class R>
struct BackgroundState {
    std::optional<R> Value;
    std::exception_ptr Error;
};
template <>
struct BackgroundState<void> {
    std::exception_ptr Error;
};

template <class F>
class BackgroundAwaitable {
public:
    using Result = std::invoke_result_t<F&>;

    explicit BackgroundAwaitable(F fn) : _fn(std::move(fn)), _state(std::make_shared<BackgroundState<Result>>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        QPointer<QObject> ui = QCoreApplication::instance();
        if (!ui) throw std::logic_error("background() needs a running QCoreApplication.");
        // Shared so that move-only callables fit QThreadPool's copyable task type.
        auto fn = std::make_shared<F>(std::move(_fn));
        BackgroundPool().start([fn, state = _state, awaiting, ui]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    (*fn)();
                else
                    state->Value.emplace((*fn)());
            } catch (...) {
                state->Error = std::current_exception();
            }
            // Resume on the application's thread, after the callable and its captures are gone.
            fn.reset();
            // Once the application is gone the coroutine is left suspended.
            if (QObject* app = ui.data())
                QMetaObject::invokeMethod(app, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }

    Result await_resume() {
        if (_state->Error) std::rethrow_exception(_state->Error);
        if constexpr (!std::is_void_v<Result>) return std::move(*_state->Value);
    }

private:
    F _fn;
    std::shared_ptr<BackgroundState<Result>> _state;
};

}  // namespace detail

template <class>
inline constexpr bool AlwaysFalse = false;

// Runs a blocking callable on the shared pool; the awaiting coroutine resumes on the application's
// (UI) thread with the callable's result, or with its exception rethrown.
//
//   auto load = [=] { return store.Load(id); };
//   auto items = co_await rz::kit::background(load);
//
// The callable must be a named variable, which background() moves to the pool. GCC 12 destroys a
// lambda written inside a co_await expression twice (a double free when it captures a string or a
// shared pointer), so a lambda expression as the argument does not compile.
template <class F>
[[nodiscard]] auto background(F& fn) {
    return detail::BackgroundAwaitable<std::decay_t<F>>(std::move(fn));
}
template <class F>
    requires(!std::is_lvalue_reference_v<F>)
auto background(F&&) {
    static_assert(AlwaysFalse<F>,
                  "Name the callable first: `auto work = [=] { ... }; co_await background(work);` "
                  "(GCC 12 destroys a lambda inside a co_await expression twice).");
}

}  // namespace rz::kit
