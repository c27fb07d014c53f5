#pragma once

#include <string>
#include <string_view>

namespace rz::emby {

// True when the address's last path segment (trailing '/' ignored, query and fragment excluded) is
// "emby" in any letter case. Every place that decides whether "/emby" is still to be added asks this.
bool EndsWithEmbySegment(std::string_view serverAddress);

// The address under which the server's REST paths are found, without a trailing '/':
// the address itself when it already ends in the "emby" segment, else the address followed by "/emby".
std::string EmbyBasePath(std::string_view serverAddress);

// The address with the values of token-bearing query keys replaced by "***", for the log.
std::string RedactUrlForLog(std::string_view url);

}  // namespace rz::emby
