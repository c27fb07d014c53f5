#pragma once

#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "fileshare/webdav/WebDavClient.h"
#include "fileshare/webdav/WebDavResource.h"
#include "fileshare/webdav/WebDavServerConfig.h"
#include "fileshare/webdav/WebDavStorageItem.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rz::webdav {

// Lists the folders of one WebDAV server as storage items. One instance is shared by every user:
// each binds it to its configuration (Initialize) before listing. A listing keeps the configuration
// and client that were current when it started. Thread-safe.
class WebDavService {
public:
    // The clients it makes keep to these limits for every request.
    explicit WebDavService(core::HttpApiLimits limits = {}) : _limits(limits) {}
    WebDavService(const WebDavService&) = delete;
    WebDavService& operator=(const WebDavService&) = delete;

    // Binds the service to the configuration with a new client, which answers the server's Basic
    // challenge with the user name and password (only at the configured scheme, host and port).
    void Initialize(const WebDavServerConfig& config);

    // The entries of a folder, folders first, each group in natural name order. The path is relative
    // to the base path, percent-escaped like WebDavStorageItem::Path; empty or "/" is the base folder
    // (so is the configured base path itself). The listed folder's own entry is left out.
    // Throws std::logic_error before Initialize or after Dispose, core::HttpException for transport
    // failures and for every status outside 2xx (with the status), std::invalid_argument for a host
    // that is not an absolute URL, core::OperationCanceled when cancelled.
    std::vector<WebDavStorageItem> GetItemsAsync(std::string_view path, const core::CancelToken& token = {}) const;

    // Cancels listings in flight and releases the client; a later Initialize makes the service usable
    // again.
    void Dispose();

    // The absolute URL of a path relative to the base path (with the current configuration).
    std::string GetWebDavServer(std::string_view path) const;

    static std::string GetWebDavServer(const WebDavServerConfig& config, std::string_view path);
    static std::vector<WebDavStorageItem> ConvertToStorageItems(const WebDavServerConfig& config,
                                                                const std::vector<WebDavResource>& resources,
                                                                std::string_view path);

private:
    core::HttpApiLimits _limits;
    mutable std::mutex _mutex;
    std::shared_ptr<const WebDavServerConfig> _config;
    std::shared_ptr<WebDavClient> _client;
    bool _disposed = false;
};

}  // namespace rz::webdav
