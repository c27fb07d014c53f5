#pragma once

#include "fileshare/webdav/WebDavResponse.h"

#include <string>
#include <string_view>

namespace rz::webdav::ProppatchResponseParser {

// The property statuses of every "response" child of the root, in document order.
ProppatchResponse Parse(std::string_view text, int statusCode, std::string description);

}  // namespace rz::webdav::ProppatchResponseParser
