#pragma once

#include <vector>

#include "app/common/PageSetting.h"

namespace rz::app {

// The page's settings, grouped, in page order.
const std::vector<PageSetting>& PageSettings();
// The client settings of the Trakt section, in order.
const std::vector<PageSetting>& TraktSectionSettings();
StringNames GroupTitle(SettingsGroup group);

}  // namespace rz::app
