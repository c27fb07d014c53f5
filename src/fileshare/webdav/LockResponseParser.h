#pragma once

#include "fileshare/webdav/WebDavResponse.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace rz::webdav::LockResponseParser {

// The reply of a LOCK request: the active locks of the root's "lockdiscovery" child.
LockResponse Parse(std::string_view text, int statusCode, std::string description);

// The "activelock" children of a lockdiscovery element; empty for a null element.
std::vector<ActiveLock> ParseLockDiscovery(pugi::xml_node lockDiscovery);

}  // namespace rz::webdav::LockResponseParser
