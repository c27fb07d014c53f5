/*
 * Handles server addresses and URLs purely as text, without sending anything. EmbyBasePath strips
 * trailing slashes, asks EndsWithEmbySegment whether the path already ends in the emby segment,
 * and appends that segment only when it does not. RedactUrlForLog stands apart from the two and
 * masks the values of token parameters in a query.
 */
#include "connectors/emby/EmbyServerAddress.h"

#include <array>

#include "core/Text.h"

namespace rz::emby {
namespace {

std::string_view TrimTrailingSlashes(std::string_view s) {
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

}  // namespace

bool EndsWithEmbySegment(std::string_view serverAddress) {
    std::string_view s = serverAddress.substr(0, serverAddress.find_first_of("?#"));
    std::size_t scheme = s.find("://");
    // The search starts past the scheme's own slashes; otherwise a host named emby with no path
    // would be taken for the segment.
    std::size_t pathStart = s.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (pathStart == std::string_view::npos) return false;  // no path at all
    std::string_view path = TrimTrailingSlashes(s.substr(pathStart));
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return core::EqualsIgnoreCaseAscii(last, "emby");
}

std::string EmbyBasePath(std::string_view serverAddress) {
    std::string trimmed(TrimTrailingSlashes(serverAddress));
    if (EndsWithEmbySegment(trimmed)) return trimmed;
    return trimmed + "/emby";
}

std::string RedactUrlForLog(std::string_view url) {
    static constexpr std::array<std::string_view, 4> kSecretKeys = {"x-emby-token", "api_key", "x-emby-authorization",
                                                                     "accesstoken"};
    std::size_t q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, q + 1));
    std::string_view query = url.substr(q + 1);
    bool first = true;
    for (const std::string& pair : core::Split(query, '&')) {
        if (!first) out += '&';
        first = false;
        std::size_t eq = pair.find('=');
        std::string_view key = std::string_view(pair).substr(0, eq);
        bool secret = false;
        for (auto k : kSecretKeys) secret = secret || core::EqualsIgnoreCaseAscii(key, k);
        // A key without '=' carries no value to hide and is copied as it stands. For example,
        // api_key=abc&x=1 becomes api_key=***&x=1.
        if (secret && eq != std::string::npos)
            out.append(key).append("=***");
        else
            out += pair;
    }
    return out;
}

}  // namespace rz::emby
