#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsSystem.h"

namespace rz::emby {

// Server information and ping.
class SystemServiceApi {
public:
    explicit SystemServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /System/Ping; the answer body is not read.
    core::HttpResponse GetSystemPingAsync(const core::CancelToken& cancel = {}) const;
    // GET /System/Info; a time-out limits this request alone.
    std::optional<SystemInfo> GetSystemInfoAsync(const core::CancelToken& cancel = {},
                                                 std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
