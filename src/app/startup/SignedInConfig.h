#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"

namespace rz::app {

namespace detail {
ConnectorConfig NewConfigOf(ConnectorType type, std::string detailJson);
void RenewConfig(ConnectorConfig& config, std::string detailJson);
void LogUnreadableConfig(const std::exception& error);
}  // namespace detail

// The configuration a QR sign-in stores: the first of `configs` of the type whose settings `matches`
// (changed by `apply`, its update time renewed), else a new configuration of the type with settings
// made by `apply`. Stored settings that do not read are skipped.
template <class Settings>
ConnectorConfig SignedInConfig(const std::vector<ConnectorConfig>& configs, ConnectorType type,
                               const std::function<bool(const Settings&)>& matches,
                               const std::function<void(Settings&)>& apply) {
    for (const auto& config : configs) {
        if (config.Type != type) continue;
        try {
            auto settings = json::Read<Settings>(config.DetailJson.value_or(""), json::AppContract);
            if (!matches(settings)) continue;
            apply(settings);
            auto target = config;
            detail::RenewConfig(target, json::Write(settings, json::AppContract));
            return target;
        } catch (const std::exception& error) {
            detail::LogUnreadableConfig(error);
        }
    }
    Settings settings;
    apply(settings);
    return detail::NewConfigOf(type, json::Write(settings, json::AppContract));
}

}  // namespace rz::app
