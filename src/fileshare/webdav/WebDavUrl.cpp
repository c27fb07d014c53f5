/*
 * Splits absolute URLs into scheme, host, port and path, and converts path text to and from its
 * percent-escaped form. Parse runs TryParse and turns its nullopt into an exception. Scheme and
 * host are lower-cased and a missing port is filled in while parsing, so SameOrigin can compare
 * the fields directly.
 */
#include "fileshare/webdav/WebDavUrl.h"

#include "core/Text.h"
#include "core/Url.h"

#include <stdexcept>

namespace rz::webdav {

bool IsAbsoluteUrl(std::string_view url) { return core::UrlSchemePrefixLength(url) != 0; }

bool IsAbsoluteUri(std::string_view uri) {
    const std::size_t i = core::UrlSchemeLength(uri);
    // The size test keeps uri[i] in range. Whitespace anywhere in the text, not only in the
    // scheme, makes the result false.
    return i != 0 && i + 1 < uri.size() && uri[i] == ':' && uri.find_first_of(" \t\r\n") == std::string_view::npos;
}

std::optional<WebDavUrl> WebDavUrl::TryParse(std::string_view url) {
    const std::size_t prefix = core::UrlSchemePrefixLength(url);
    if (prefix == 0) return std::nullopt;
    WebDavUrl result;
    // The prefix length includes "://", so 3 is taken off to leave the scheme alone.
    result.Scheme = core::ToLowerAscii(url.substr(0, prefix - 3));
    std::string_view rest = url.substr(prefix);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    // Cutting at the last "@" keeps user information out of the host even when it holds an "@"
    // itself: "a@b@nas" gives "nas".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
        // Colons inside the brackets belong to the address, so the port is looked for only after
        // "]": "[::1]:8080" gives the host "[::1]" and port 8080.
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        // Without brackets the first colon starts the port. Any further colon lands in the port
        // text, where the digit check refuses it.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of(" \t\r\n\\") != std::string_view::npos) return std::nullopt;
    result.Host = core::ToLowerAscii(host);
    // A colon with nothing after it, as in "nas.local:", counts as no port and takes the default.
    if (!port.empty()) {
        for (char c : port)
            if (!core::IsAsciiDigit(c)) return std::nullopt;
        auto value = core::ParseInt32(port);
        if (!value || *value > 65535) return std::nullopt;
        result.Port = *value;
    } else {
        result.Port = result.Scheme == "https" ? 443 : 80;
    }
    tail = tail.substr(0, tail.find('#'));
    std::string path;
    if (tail.empty() || tail[0] != '/') path.push_back('/');
    path.append(tail);
    result.PathAndQuery = std::move(path);
    return result;
}

WebDavUrl WebDavUrl::Parse(std::string_view url) {
    auto parsed = TryParse(url);
    if (!parsed) {
        // Text with user information may hold a password: it is not repeated.
        if (url.find('@') != std::string_view::npos)
            throw std::invalid_argument("Invalid URI: the server address is not an absolute URL with a host.");
        throw std::invalid_argument("Invalid URI: '" + std::string(url) + "' is not an absolute URL with a host.");
    }
    return *parsed;
}

std::string WebDavUrl::Origin() const { return Scheme + "://" + Host + ":" + std::to_string(Port); }

std::string EscapePath(std::string_view path) { return core::EscapeUrlPath(path); }

std::string PercentDecode(std::string_view text) {
    if (text.find('%') == std::string_view::npos) return std::string(text);
    // Escapes are decoded to bytes first and checked as a whole, since one character may span
    // several: "%C3%A9" gives one letter, while a lone "%E9" is not valid UTF-8 and stays "%E9".
    std::string out = core::PercentDecodeBytes(text);
    if (!core::IsValidUtf8(out)) return std::string(text);
    return out;
}

std::string_view TrimSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

}  // namespace rz::webdav
