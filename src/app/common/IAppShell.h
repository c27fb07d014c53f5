#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app/common/MediaSnapshot.h"
#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/Command.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

// What the areas below the shell ask of the application: the open configuration and its selected
// backup line, switching and restarting, the main window's connection test, the players, the
// in-app tips and questions. The shell's AppViewModel implements it. Lives on the UI thread.
class IAppShell {
public:
    virtual ~IAppShell() = default;

    // The open configuration (none before the launch).
    virtual const std::optional<ConnectorConfig>& Config() const = 0;
    virtual ConnectorType GetConnectorType() const = 0;
    // Whether opening a configuration of the type takes a new process rather than a switch in place:
    // another kind than the open one (the main window holds the pages of its own kind), or the user
    // asks for a restart on every switch.
    bool SwitchRestarts(ConnectorType type) const;
    // The backup line the user chose for the open media server, if any.
    virtual const std::optional<BackupLine>& SelectedBackupLine() const = 0;
    virtual void SetSelectedBackupLine(std::optional<BackupLine> line) = 0;
    // Whether the open media server offers backup lines to switch to.
    virtual bool HasLines() const = 0;

    // What the in-place switch of configurations clears for a connector type, run in the order added.
    virtual void AddStateClearer(ConnectorType type, std::function<void()> clear) = 0;
    // Opens the configuration of the id (the parameter) in place; empty: the current one again.
    virtual kit::Command* ClearCurrentAppStatesCommand() const = 0;
    // Starts a new process of the program and exits; false (with an error tip) when it cannot start.
    virtual bool Restart() = 0;
    virtual kit::Command* RestartCommand() const = 0;

    virtual bool IsConnectionTestPending() const = 0;
    // Completes once no connection test is pending.
    virtual QCoro::Task<> WaitForConnectionTestAsync() = 0;
    // The failure of the last connection test, once: who takes it reports it instead of asking again.
    virtual std::exception_ptr TakeConnectionFailure() = 0;

    // Opens the request in a new player (external or built-in, by the settings); a request whose
    // server is not connected yet shows an error tip and opens nothing.
    virtual QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot) = 0;
    // The same as a command; its argument is a MediaSnapshotPtr in the QVariant.
    virtual kit::Command* OpenPlayerCommand() const = 0;
    // Whether a built-in player window is open; a shell without built-in players has none.
    virtual bool HasOpenPlayers() const { return false; }

    virtual QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) = 0;
    // A tip that stays until the user acts (a key or a button), for a sentence too long to read in a
    // tip's time; a shell that cannot keep one shows a tip.
    virtual QCoro::Task<> ShowLastingTipAsync(QString text, kit::InfoType type) { return ShowTipAsync(std::move(text), type); }
    // Asks a yes-or-no question over the window that is shown (the startup page over the hidden main
    // window, the main window): true for Confirm; false for Cancel or Escape, when a newer question
    // replaces it, when its window goes away or there is none.
    virtual QCoro::Task<bool> ConfirmAsync(QString title, QString text) {
        (void)title;
        (void)text;
        co_return false;
    }

    // Opens the stored configuration of the id again as the current one (after its settings were
    // changed and stored): false when none is stored; fails, changing nothing, when they do not read.
    virtual QCoro::Task<bool> ReloadConfigAsync(std::string configId) = 0;
    // Opens the main window of the current configuration in this process (activates it when one is
    // open) and closes the startup window. A shell without windows opens none.
    virtual void ShowMainWindow() {}
    // Shows the startup page in this process, to add or open another source: the main window hides
    // until a source is opened there, and comes back when the page is closed. A shell without windows
    // shows none.
    virtual void ShowStartupWindow() {}
    // Whether a main window is open (shown or hidden behind the startup page).
    virtual bool HasMainWindow() const { return false; }
    // Opens the stored configuration of the id in the open main window, from the startup page shown
    // over it: in place when it is of the open kind (unless the settings ask for a restart), else by a
    // restart into it. False when none is stored.
    virtual QCoro::Task<bool> OpenConfigOverMainWindowAsync(std::string configId) {
        (void)configId;
        co_return false;
    }
    // A sign-in of the type was removed from the store: the open configuration, when of the type,
    // forgets it too (the kind's WithoutSignIn), and the kind's shared client drops its token
    // (ClearServerClient), so that no live client sends it on. A shell without clients does nothing.
    virtual void ForgetOpenSignIn(ConnectorType type) { (void)type; }
    // Shows every window in the theme.
    virtual void ChangeTheme(kit::ElementTheme theme) = 0;
};

}  // namespace rz::app
