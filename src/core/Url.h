#pragma once

#include <cstddef>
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

// Length of the URL scheme at the start of text (a letter, then letters, digits, "+", "-" and "."), 0
// when it starts with none.
std::size_t UrlSchemeLength(std::string_view text);
// Length of "scheme://" at the start of text, 0 when it starts with none.
std::size_t UrlSchemePrefixLength(std::string_view text);

// Parses "scheme://host[:port][/path][?query]"; none for text that is not such a URL.
std::optional<UrlParts> ParseAbsoluteUrl(std::string_view text);

// Percent-encodes what may not stand in a URL path (blanks, quotes, non-ASCII bytes, ...); '/' and
// existing %XX escapes stay.
std::string EscapeUrlPath(std::string_view path);

// Percent-encodes a query value as URI data: ASCII letters, digits and - . _ ~ stay; every other
// byte becomes %XX (upper-case hexadecimal).
std::string EscapeDataString(std::string_view text);

// `%XX` escapes decoded into their bytes, whatever they make; a '%' without two hex digits stays.
std::string PercentDecodeBytes(std::string_view text);

// A peer's value (an id, a name) as one segment of a URL path: encoded as EscapeDataString does, so
// that '/', '?', '#' and '%' stay inside it. None for "." and "..", which would climb the path rather
// than name a part of it.
std::optional<std::string> TryEscapeUrlSegment(std::string_view text);
// As TryEscapeUrlSegment; throws std::invalid_argument for "." and "..".
std::string EscapeUrlSegment(std::string_view text);

// The text with the value of every access-token parameter ("name=value": api_key, ApiKey,
// X-Emby-Token, X-MediaBrowser-Token, access_token, AccessToken, access_key, token, ...; names
// compared ignoring ASCII case, '_', '-' and '.') replaced by "***", wherever it stands: in a URL's
// query or in free text such as a log line. The value ends at '&', '#', ';', a quote, '<', '>' or a
// blank. The password of an address's user part ("scheme://user:password@host") becomes "***" too.
std::string RedactSecrets(std::string_view text);

}  // namespace rz::core
