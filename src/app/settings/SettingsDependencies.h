#pragma once

#include <QString>

namespace rz::kit {
class Kernel;
class KernelBuilder;
}  // namespace rz::kit

namespace rz::app {

// The page key of the settings page (the navigation's footer item).
inline const QString SettingsPageKey = QStringLiteral("SettingsPage");

void AddSettingsServices(kit::KernelBuilder& builder);
// Registers the page and its view model; returns what clears the page's state when the
// configuration changes (the shell adds it for every connector type).
void RegisterSettingsPage(kit::Kernel& kernel);
void ClearSettingsPageState(kit::Kernel& kernel);

}  // namespace rz::app
