#include "app/servers/ResolverEnvironment.h"

#include "app/common/AppToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/Paths.h"

namespace rz::app {

ResolverEnvironment ResolverEnvironment::Current() {
    ResolverEnvironment env;
    env.Settings = SettingsToolkit::Shared();
    env.PackageVersion = kit::SharedAppToolkit(env.Settings, kit::ApplicationTheme::Dark).GetPackageVersion();
    env.DeviceId = AppToolkit::GetMachineGuid();
    env.LocalFolder = core::LocalFolder();
    return env;
}

std::string EmbyConnection::Server() const { return Client ? Client->BasePath() : std::string(); }

std::string JellyfinConnection::Server() const { return Client ? Client->ServerUrl() : std::string(); }

}  // namespace rz::app
