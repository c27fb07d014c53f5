/*
 * Builds the server's absolute URLs from the stored settings. Both methods return early on an
 * empty Host, because Authority parses it and throws on text that is no absolute URL.
 */
#include "fileshare/webdav/WebDavServerConfig.h"

#include "fileshare/webdav/WebDavUrl.h"

#include <algorithm>

namespace rz::webdav {

namespace {

std::string Authority(const WebDavServerConfig& config) {
    const WebDavUrl url = WebDavUrl::Parse(config.Host);
    const int port = config.Port.value_or(url.Scheme == "https" ? 443 : 80);
    return url.Scheme + "://" + url.Host + ":" + std::to_string(port);
}

}  // namespace

std::string WebDavServerConfig::RootUrl() const {
    if (Host.empty()) return {};
    std::string path = Path;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
    return Authority(*this) + EscapePath(path);
}

std::string WebDavServerConfig::ServerUrl() const {
    if (Host.empty()) return {};
    return Authority(*this) + "/";
}

}  // namespace rz::webdav
