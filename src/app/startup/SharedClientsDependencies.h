#pragma once

#include "ui-kit/Kernel.h"

namespace rz::app {

// The shared Emby and Jellyfin clients, the configuration switcher, the icon selector and the
// signed-in user: container singletons.
void AddSharedClientServices(kit::KernelBuilder& builder);

// QML names of the view models ("ConfigSwitcherViewModel", "ConfigIconSelectorViewModel",
// "OnlineUserViewModel") and the clearing of the shared clients when a configuration is switched in
// place. Call once the container is built and the IAppShell exists.
void RegisterSharedClientViewModels(kit::Kernel& kernel);

}  // namespace rz::app
