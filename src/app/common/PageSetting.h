#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/common/SettingNames.h"
#include "app/common/StringNames.h"

namespace rz::app {

// The sections of the settings page, in page order.
enum class SettingsGroup { Appearance, General, Library, Playback, PlayerWindow, Subtitles, Danmaku, Network, OneOneFive, Storage,
                           Trakt /* the Trakt section's, not a group of the list */ };

// One choice of a setting chosen from a list: the stored text and its label.
struct SettingChoice {
    std::string Stored;
    StringNames Label;
};

// A stored setting a page changes (the settings page, a startup panel). The control follows the key's
// kind (SettingSpecOf): a switch for a bool, a list for an enumeration or a text with Choices, a
// number box for a number, a text box for a text.
struct PageSetting {
    SettingNames Key;
    SettingsGroup Group;
    StringNames Title;
    std::optional<StringNames> Description;
    std::vector<SettingChoice> Choices;  // an enumeration: the members offered, in list order
    double Minimum = 0;
    double Maximum = 0;
    double Step = 1;
};

// The 115 drive's open API (its address and the application's client id), in order: the settings
// page's 115 section and the startup page's 115 panel.
const std::vector<PageSetting>& OneOneFiveSettings();

}  // namespace rz::app
