/*
 * Decides whether opening a configuration needs a restart: the stored setting first, then the
 * connector type.
 */
#include "app/common/IAppShell.h"

#include "app/common/SettingNames.h"
#include "app/common/SettingsToolkit.h"

namespace rz::app {

bool IAppShell::SwitchRestarts(ConnectorType type) const {
    return SettingsToolkit::ReadLocalSetting<bool>(SettingNames::RestartWhenReloadConfig, false) ||
           type != GetConnectorType();
}

}  // namespace rz::app
