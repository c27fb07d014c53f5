#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rz::core {

// The parts of an absolute URL. Scheme and host are lower-cased; Path keeps its escapes.
struct UrlParts {
    std::string Scheme;
    std::string Host;
    std::optional<int> Port;  // as written
    std::string Path;
    std::string Query;
};

// Parses "scheme://host[:port][/path][?query]"; none for text that is not such a URL.
std::optional<UrlParts> ParseAbsoluteUrl(std::string_view text);

// Percent-encodes what may not stand in a URL path (blanks, quotes, non-ASCII bytes, ...); '/' and
// existing %XX escapes stay.
std::string EscapeUrlPath(std::string_view path);

}  // namespace rz::core
