#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz::kit {

// Where a command's failure goes besides the log: the application sets it to show an error tip
// in the user's words.
using CommandErrorTip = std::function<void(const std::exception& error)>;
void SetCommandErrorTip(CommandErrorTip tip);

// Logs the failure at Error level and passes it to the error tip, if one is set.
void ReportCommandError(const std::exception& error, std::string_view commandName);

// A command bound from QML: `restartCommand.execute()`, `enabled: restartCommand.canExecute`,
// `running: restartCommand.isRunning`. The body is a QCoro coroutine on the UI thread; a failure
// that escapes it is reported through ReportCommandError and never reaches the event loop. While
// the body runs the command cannot execute again.
class Command : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Commands are created by view models.")
    Q_PROPERTY(bool canExecute READ CanExecute NOTIFY canExecuteChanged)
    Q_PROPERTY(bool isRunning READ IsRunning NOTIFY isRunningChanged)
public:
    using AsyncBody = std::function<QCoro::Task<>(QVariant parameter)>;
    using SyncBody = std::function<void(QVariant parameter)>;
    using Predicate = std::function<bool(const QVariant& parameter)>;

    // `name` names the command in the log ("RestartCommand").
    Command(std::string name, AsyncBody body, Predicate canExecute = {}, QObject* parent = nullptr);
    Command(std::string name, SyncBody body, Predicate canExecute = {}, QObject* parent = nullptr);

    // The command held in `slot`, made on first use and owned by `parent`.
    static Command* Lazy(Command*& slot, QObject* parent, std::string name, AsyncBody body) {
        if (!slot) slot = new Command(std::move(name), std::move(body), {}, parent);
        return slot;
    }

    const std::string& Name() const noexcept { return _name; }
    bool IsRunning() const noexcept { return _running; }
    bool CanExecute() const { return canExecuteWith(QVariant()); }

    Q_INVOKABLE bool canExecuteWith(const QVariant& parameter) const;
    // Starts the body unless it cannot execute; returns at its first suspension.
    Q_INVOKABLE void execute(const QVariant& parameter = QVariant());
    // The same, awaitable; completes when the body has finished (failures already reported).
    QCoro::Task<> ExecuteAsync(QVariant parameter = QVariant());

    // Tells bindings to ask canExecute again after the predicate's inputs changed.
    void NotifyCanExecuteChanged();

    // For values that change faster than the body finishes (slider moves): an execution that comes
    // while the body runs is kept instead of dropped, and the last one kept runs when the body ends.
    void SetKeepsLatest(bool keepsLatest) noexcept { _keepsLatest = keepsLatest; }
    // For work a newer execution replaces (a listing the user leaves or refreshes): the command stays
    // executable while the body runs; an execution that comes meanwhile calls `interrupt`, which
    // makes the running body end soon, and runs when it has ended (the last one, as above).
    void SetInterruptible(std::function<void()> interrupt);

signals:
    void canExecuteChanged();
    void isRunningChanged();

private:
    void SetRunning(bool running);

    std::string _name;
    AsyncBody _body;
    Predicate _canExecute;
    bool _running = false;
    bool _keepsLatest = false;
    std::function<void()> _interrupt;
    std::optional<QVariant> _pending;
};

}  // namespace rz::kit
