/*
 * Binds the base toolkit to the container named "root".
 */
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::kit {

std::shared_ptr<platform::SettingsContainer> SharedSettingsToolkit::GetSettingContainer() {
    return KeepOpen("root");
}

}  // namespace rz::kit
