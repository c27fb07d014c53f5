#pragma once

#include <functional>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

// Changes the settings of the stored configuration `configId` and stores it again with a renewed
// LastUpdateTime. The stored row is read first, so only that configuration is touched and its other
// fields stay as stored; nothing happens when it is no longer stored. Blocking (run it in the
// background); fails with the store's or the JSON reader's error.
template <class Settings>
bool WriteBackSettings(data::CoreDataService& store, const std::string& configId,
                       const std::function<void(Settings&)>& change) {
    auto stored = store.GetConnectorConfigByIdAsync(configId);
    if (!stored) return false;
    auto settings = json::Read<Settings>(stored->DetailJson.value_or(""), json::AppContract);
    change(settings);
    stored->DetailJson = json::Write(settings, json::AppContract);
    stored->LastUpdateTime = json::DateTimeOffset::Now();
    store.AddOrUpdateConnectorConfigAsync(*stored);
    return true;
}

}  // namespace rz::app
