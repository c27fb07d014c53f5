#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace rz::kit {

// The shared pool that runs blocking calls for the UI thread. Sized for blocking I/O rather than for
// CPU work, so that a few slow requests do not hold up everything else.
QThreadPool& BackgroundPool();

// Runs the tasks given to it one at a time, in the order given, on the shared pool: calls whose
// order matters to their peer (pause, then resume) arrive in the order they were made. Copies share
// one queue; a task still queued runs even when every copy is gone.
class Serial {
public:
    Serial();
    void Start(std::function<void()> task) const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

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

    explicit BackgroundAwaitable(F fn, std::optional<Serial> serial = std::nullopt)
        : _fn(std::move(fn)), _serial(std::move(serial)), _state(std::make_shared<BackgroundState<Result>>()) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        QPointer<QObject> ui = QCoreApplication::instance();
        if (!ui) throw std::logic_error("background() needs a running QCoreApplication.");
        // Shared so that move-only callables fit QThreadPool's copyable task type.
        auto fn = std::make_shared<F>(std::move(_fn));
        auto task = [fn, state = _state, awaiting, ui]() mutable {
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
        };
        if (_serial)
            _serial->Start(std::move(task));
        else
            BackgroundPool().start(std::move(task));
    }

    Result await_resume() {
        if (_state->Error) std::rethrow_exception(_state->Error);
        if constexpr (!std::is_void_v<Result>) return std::move(*_state->Value);
    }

private:
    F _fn;
    std::optional<Serial> _serial;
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

// The same, after the tasks given to `serial` before it.
template <class F>
[[nodiscard]] auto background(const Serial& serial, F& fn) {
    return detail::BackgroundAwaitable<std::decay_t<F>>(std::move(fn), serial);
}
template <class F>
    requires(!std::is_lvalue_reference_v<F>)
auto background(const Serial&, F&&) {
    static_assert(AlwaysFalse<F>, "Name the callable first (see background above).");
}

}  // namespace rz::kit
