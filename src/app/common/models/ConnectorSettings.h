#pragma once

// The kind-specific settings of a configuration, read once from its DetailJson.
#include <optional>
#include <string>
#include <variant>

#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

// No settings (none read yet), or the settings record of the configuration's kind.
using ConnectorSettings = std::variant<std::monostate, LocalConnectorConfig, WebDavConfig, SmbConnectorConfig,
                                       EmbyConnectorConfig, JellyfinConnectorConfig, BiliConnectorConfig,
                                       OneOneFiveConnectorConfig>;

// Reads DetailJson as the record R; fails with the JSON error when it does not read.
template <class R>
ConnectorSettings ReadSettingsAs(const std::string& detailJson) {
    return ConnectorSettings(json::Read<R>(detailJson, json::AppContract));
}

// The settings as R, or null when they hold another kind's record.
template <class R>
const R* SettingsAs(const ConnectorSettings& settings) {
    return std::get_if<R>(&settings);
}

// What a configuration card and the title bar show of the settings.
struct ConnectorSummary {
    std::string Name;                    // the folder name, the server's name, the account
    std::optional<std::string> Account;  // the signed-in user, when Name is not already it
    std::optional<std::string> Address;  // none: the kind shows no address
    bool NameIsAccount = false;          // Name is the account's user name, not a name of the configuration
};

}  // namespace rz::app
