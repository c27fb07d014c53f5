#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rz::webdav {

// The parts of an absolute http(s)-style URL that requests and credential scoping need.
struct WebDavUrl {
    std::string Scheme;  // lower-cased
    std::string Host;    // lower-cased; an IPv6 address keeps its square brackets
    int Port = 0;        // the explicit port, else the scheme's default (443 for https, 80 otherwise)
    std::string PathAndQuery;  // from the first "/" after the authority; "/" when there is none

    // Parses "scheme://[user@]host[:port][/path][?query][#fragment]". Throws std::invalid_argument
    // ("Invalid URI: ...") for anything that is not an absolute URL with a host.
    static WebDavUrl Parse(std::string_view url);
    static std::optional<WebDavUrl> TryParse(std::string_view url);

    // "scheme://host:port", the port always written.
    std::string Origin() const;
    bool SameOrigin(const WebDavUrl& other) const {
        return Scheme == other.Scheme && Host == other.Host && Port == other.Port;
    }
};

// True when the text starts with a URL scheme followed by "://".
bool IsAbsoluteUrl(std::string_view url);

// True when the text starts with a URL scheme and ":" and has something after it ("mailto:a@b").
bool IsAbsoluteUri(std::string_view uri);

// Percent-escapes, as UTF-8, every byte that may not stand in a URL path ("?", "#", spaces, non-ASCII,
// ...). "/" stays, and so do existing escapes ("%" followed by two hexadecimal digits).
std::string EscapePath(std::string_view path);

// Decodes percent escapes. When the decoded bytes are not valid UTF-8 the text comes back unchanged.
std::string PercentDecode(std::string_view text);

// Removes every leading and trailing "/".
std::string_view TrimSlashes(std::string_view text);

}  // namespace rz::webdav
