#pragma once

#include "fileshare/webdav/WebDavResponse.h"

#include <string>
#include <string_view>

namespace rz::webdav::PropfindResponseParser {

// Turns a multistatus body into resources, one per "response" child of the root, in document
// order. Text that is empty or not XML gives no resources. Properties are matched by their
// resolved name ("{DAV:}getcontentlength"), whatever prefix the server used. Throws
// std::runtime_error for a response entry without an href that has no display name or is a
// collection.
PropfindResponse Parse(std::string_view text, int statusCode, std::string description);
// The same, parsing the text in place (no copy of a large reply).
PropfindResponse Parse(std::string&& text, int statusCode, std::string description);

}  // namespace rz::webdav::PropfindResponseParser
