#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rz::webdav {

// The server settings the WebDAV service needs; the application copies them from its stored
// configuration.
struct WebDavServerConfig {
    // An absolute URL giving the scheme and host ("https://nas.local"); its port, path and query
    // are ignored.
    std::string Host;
    // Base path of the share on the server; empty or "/" for the server root. "\" counts as "/".
    std::string Path;
    // 443 for https and 80 otherwise when unset.
    std::optional<std::int32_t> Port;
    // Empty means no user.
    std::string UserName;
    std::string Password;

    // The root URL: "scheme://host:port" followed by the escaped base path ("/" when there is none).
    // Empty when Host is empty; throws std::invalid_argument when Host is not an absolute URL.
    std::string RootUrl() const;
    // "scheme://host:port/". Empty when Host is empty; throws like RootUrl.
    std::string ServerUrl() const;
};

}  // namespace rz::webdav
