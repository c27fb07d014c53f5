#include "clients/emby/EmbyServerAddress.h"

#include "core/Text.h"
#include "core/Url.h"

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

std::string RedactUrlForLog(std::string_view url) { return core::RedactSecrets(url); }

}  // namespace rz::emby
