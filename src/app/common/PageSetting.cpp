/*
 * Builds the 115 settings list on the first call and returns the same list by reference
 * afterwards. The entries leave the number limits at their defaults.
 */
#include "app/common/PageSetting.h"

namespace rz::app {

const std::vector<PageSetting>& OneOneFiveSettings() {
    static const std::vector<PageSetting> settings = {
        {SettingNames::OneOneFive_ApiAddress, SettingsGroup::OneOneFive, StringNames::OneOneFiveApiAddress,
         StringNames::OneOneFiveApiAddressDescription, {}},
        {SettingNames::OneOneFive_ClientId, SettingsGroup::OneOneFive, StringNames::OneOneFiveClientId,
         StringNames::OneOneFiveClientIdDescription, {}},
    };
    return settings;
}

}  // namespace rz::app
