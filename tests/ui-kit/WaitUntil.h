#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <memory>

namespace rz::test {

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace rz::test

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace rz::test {

namespace detail {
template <class T>
struct TaskOutcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> Value;
    std::exception_ptr Error;
    bool Done = false;
};

template <class T>
QCoro::Task<> Drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->Value = true;
        } else {
            outcome->Value = co_await task;
        }
    } catch (...) {
        outcome->Error = std::current_exception();
    }
    outcome->Done = true;
}
}  // namespace detail

// Runs the event loop until the task completes and returns its result or rethrows its exception
// (QCoro::waitFor of this version never returns when the task throws).
template <class T>
T RunTask(QCoro::Task<T> task, int timeoutMs = 20000) {
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::Drive(std::move(task), outcome);
    if (!WaitUntil([&] { return outcome->Done; }, timeoutMs)) throw std::runtime_error("The task did not complete in time.");
    if (outcome->Error) std::rethrow_exception(outcome->Error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->Value);
}

}  // namespace rz::test
