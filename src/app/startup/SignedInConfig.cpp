/*
 * Holds the parts of SignedInConfig that do not depend on the settings type, which keeps the
 * startup page and logging headers out of the template's header.
 */
#include "app/startup/SignedInConfig.h"

#include <spdlog/spdlog.h>

#include "app/startup/StartupPageViewModel.h"
#include "core/Logging.h"

namespace rz::app::detail {

ConnectorConfig NewConfigOf(ConnectorType type, std::string detailJson) {
    ConnectorConfig config;
    config.Type = type;
    config.Id = StartupPageViewModel::NewConfigId();
    config.CreatedTime = json::DateTimeOffset::Now();
    // The clock is read once, so a new configuration has three identical times.
    config.LastUpdateTime = config.CreatedTime;
    config.LastOpenTime = config.CreatedTime;
    config.DetailJson = std::move(detailJson);
    return config;
}

void RenewConfig(ConnectorConfig& config, std::string detailJson) {
    // Id, creation time and last open time stay, so the entry remains the same configuration.
    config.DetailJson = std::move(detailJson);
    config.LastUpdateTime = json::DateTimeOffset::Now();
}

void LogUnreadableConfig(const std::exception& error) {
    core::LogException(spdlog::level::warn, error, "A stored configuration does not read.");
}

}  // namespace rz::app::detail
