#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/HttpClient.h"

namespace rz::emby {

// A request to the Emby server that is built but not yet sent. The client's default headers and the
// authentication headers are added when it is sent.
struct ApiRequest {
    std::string Method = core::HttpMethod::Get;
    std::string Url;
    core::HttpHeaders Headers;
    std::string Body;
    std::optional<std::string> ContentType;
    // Limits this request alone; the client's limits otherwise.
    std::optional<std::chrono::milliseconds> TotalTimeout;
    // The body holds the password (a sign-in): no redirect carries it to another origin.
    bool SensitiveBody = false;
};

}  // namespace rz::emby
