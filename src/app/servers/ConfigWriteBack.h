#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/common/models/ConnectorConfig.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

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

// The lane every write-back runs on, in the order they were started. Each reads the stored row,
// changes it and stores it again: on the pool two of them close together (a renewed token and the
// next one) could finish in either order, and the older one would be kept.
inline const kit::Serial& ConfigWriteBackLane() {
    static const kit::Serial lane;
    return lane;
}

// WriteBackSettings on the lane, detached from the caller: a failure is only logged.
template <class Settings>
void StartWriteBack(std::shared_ptr<data::CoreDataService> store, std::string configId,
                    std::function<void(Settings&)> change, const char* failureMessage) {
    ConfigWriteBackLane().Start(
        [store = std::move(store), configId = std::move(configId), change = std::move(change), failureMessage] {
            try {
                WriteBackSettings(*store, configId, change);
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::err, error, failureMessage);
            }
        });
}

}  // namespace rz::app
