#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "ui-kit/ElementTheme.h"
#include "ui-kit/InfoType.h"

namespace rz::app {

// What the areas below the shell ask of the application: the open configuration and its selected
// backup line, the main window's connection test and the in-app tips. Lives on the UI thread.
class IAppShell {
public:
    virtual ~IAppShell() = default;

    // The open configuration (none before the launch).
    virtual const std::optional<ConnectorConfig>& Config() const = 0;
    virtual ConnectorType GetConnectorType() const = 0;
    // The backup line the user chose for the open media server, if any.
    virtual const std::optional<BackupLine>& SelectedBackupLine() const = 0;

    virtual bool IsConnectionTestPending() const = 0;
    // Completes once no connection test is pending.
    virtual QCoro::Task<> WaitForConnectionTestAsync() = 0;
    // The failure of the last connection test, once: who takes it reports it instead of asking again.
    virtual std::exception_ptr TakeConnectionFailure() = 0;

    virtual QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) = 0;

    // Opens the stored configuration of the id again as the current one (after its settings were
    // changed and stored): false when none is stored; fails, changing nothing, when they do not read.
    virtual QCoro::Task<bool> ReloadConfigAsync(std::string configId) = 0;
    // Shows every window in the theme.
    virtual void ChangeTheme(kit::ElementTheme theme) = 0;
};

}  // namespace rz::app
