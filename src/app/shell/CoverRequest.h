#pragma once

#include <QUrl>

#include <optional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "core/HttpClient.h"

namespace rz::app {

// Which requests of a cover carry what, and where its cache files go.
class CoverRequest {
public:
    // The configuration id when it is well-formed for a folder name, else empty.
    static std::string CacheSubFolder(const std::optional<ConnectorConfig>& config);
    // That folder of the open configuration; empty while none is open.
    static std::string OpenConfigFolder();
    // The Emby authorisation goes only to the current server's (or a backup line's) own scheme,
    // host and port, and only for an address with the path segment "emby/".
    static bool ShouldSendEmbyAuthorization(const QUrl& source, const std::vector<std::string>& serverOrigins);
    // The headers of a cover request for the open configuration: the user agent, and the Emby
    // authorisation of the shared Emby client while it holds a configuration.
    static core::HttpHeaders HeadersFor(const QUrl& source);
};

}  // namespace rz::app
