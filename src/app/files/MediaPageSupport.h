#pragma once

// Helpers of the file sources: reading a configuration's settings and the WebDAV and SMB addresses
// they work with.

#include <string>
#include <string_view>

#include "app/common/ConnectorSupport.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/WebDavConfig.h"
#include "fileshare/webdav/WebDavServerConfig.h"

namespace rz::app {

using connectors::ReadConfigDetail;

// The service's view of a WebDAV configuration.
webdav::WebDavServerConfig ToServerConfig(const WebDavConfig& config);

// The root address of the configuration: scheme, host, port and the escaped base path.
std::string WebDavRootUrl(const WebDavConfig& config);

// The folder that holds the file at `fullPath` (an absolute URL on the server whose root address is
// `rootUrl`), relative to the base path and still percent-escaped, as WebDavService::GetItemsAsync
// takes it; "/" for the base folder. Throws std::invalid_argument when the URL lies outside the root.
std::string WebDavParentFolderOf(std::string_view fullPath, std::string_view rootUrl);

// `text` with every occurrence of `part` removed (ordinal).
std::string RemoveAll(std::string text, std::string_view part);

// The share of an SMB path (its text before the first '\') and the folder between the share and the
// last segment, without leading or trailing '\'.
struct SmbLocation {
    std::string Share;
    std::string Folder;
};
SmbLocation SmbParentFolderOf(std::string_view smbPath);

}  // namespace rz::app
