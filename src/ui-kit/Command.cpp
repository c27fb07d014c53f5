/*
 * Runs a command's body as a coroutine, reports what it throws and keeps the running state that
 * bindings watch. Both constructors end in one asynchronous body, and execute goes through
 * ExecuteAsync, which either drops a call, keeps it for later or runs it. Failures go to the log
 * first and then to one process-wide tip guarded by a mutex.
 */
#include "ui-kit/Command.h"

#include <QPointer>

#include <mutex>
#include <stdexcept>

#include "core/Logging.h"

namespace rz::kit {
namespace {
std::mutex g_tipMutex;
CommandErrorTip g_tip;
}  // namespace

void SetCommandErrorTip(CommandErrorTip tip) {
    std::lock_guard lock(g_tipMutex);
    g_tip = std::move(tip);
}

void ReportCommandError(const std::exception& error, std::string_view commandName) {
    core::LogException(spdlog::level::err, error, std::string(commandName) + " failed.");
    CommandErrorTip tip;
    {
        std::lock_guard lock(g_tipMutex);
        // Copied so that the tip runs without the lock; a tip that calls SetCommandErrorTip would
        // otherwise deadlock.
        tip = g_tip;
    }
    if (!tip) return;
    try {
        tip(error);
    } catch (const std::exception& tipError) {
        core::LogException(spdlog::level::err, tipError, "Showing the failure tip failed.");
    }
}

Command::Command(std::string name, AsyncBody body, Predicate canExecute, QObject* parent)
    : QObject(parent), _name(std::move(name)), _body(std::move(body)), _canExecute(std::move(canExecute)) {
    if (!_body) throw std::invalid_argument("A command needs a body.");
}

Command::Command(std::string name, SyncBody body, Predicate canExecute, QObject* parent)
    : Command(
          std::move(name),
          AsyncBody([body = std::move(body)](QVariant parameter) -> QCoro::Task<> {
              body(std::move(parameter));
              co_return;
          }),
          std::move(canExecute), parent) {}

void Command::SetInterruptible(std::function<void()> interrupt) {
    _interrupt = std::move(interrupt);
    emit canExecuteChanged();
}

bool Command::canExecuteWith(const QVariant& parameter) const {
    // An interruptible command stays executable while running; one that only keeps the latest
    // value reports false here, though ExecuteAsync still accepts its calls.
    if (_running && !_interrupt) return false;
    return !_canExecute || _canExecute(parameter);
}

void Command::execute(const QVariant& parameter) { ExecuteAsync(parameter); }

QCoro::Task<> Command::ExecuteAsync(QVariant parameter) {
    if (_running && (_keepsLatest || _interrupt) && (!_canExecute || _canExecute(parameter))) {
        // There is one slot, and a newer value overwrites it: if B and C arrive while A runs, B is
        // dropped and C runs after A.
        _pending = std::move(parameter);
        if (_interrupt) {
            // The copy keeps the callable alive if it replaces itself through SetInterruptible
            // during the call.
            auto interrupt = _interrupt;
            interrupt();
        }
        co_return;
    }
    if (!canExecuteWith(parameter)) co_return;
    QPointer<Command> self(this);
    // A copy in this frame keeps the callable (and a lambda's captures) alive for the whole run,
    // even when the command is destroyed meanwhile.
    AsyncBody body = _body;
    // Copied like the body, because a failure may have to be reported after the command is gone.
    std::string name = _name;
    SetRunning(true);
    for (;;) {
        try {
            co_await body(std::move(parameter));
        } catch (const std::exception& error) {
            ReportCommandError(error, name);
        } catch (...) {
            ReportCommandError(std::runtime_error("Unknown failure."), name);
        }
        // The command may have been destroyed during the await, so members are reached only
        // through self from here on.
        if (!self || !self->_pending) break;
        // The predicate was asked when this value was kept and is not asked again. The command
        // stays running between the two bodies, so bindings see one unbroken run.
        parameter = std::move(*self->_pending);
        self->_pending.reset();
    }
    if (self) self->SetRunning(false);
}

void Command::NotifyCanExecuteChanged() { emit canExecuteChanged(); }

void Command::SetRunning(bool running) {
    if (_running == running) return;
    // Set before the signals, so that a handler reading isRunning or canExecute sees the new
    // state.
    _running = running;
    emit isRunningChanged();
    emit canExecuteChanged();
}

}  // namespace rz::kit
