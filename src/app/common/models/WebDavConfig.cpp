/*
 * Settles a WebDAV server's port: the stored one, else one chosen by Host's scheme, whatever its
 * letter case.
 */
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

std::int32_t WebDavConfig::EffectivePort() const {
    if (Port) return *Port;
    std::string_view host = Host ? std::string_view(*Host) : std::string_view();
    auto colon = host.find("://");
    // Without "://" the scheme stays empty, so "nas.lan" gives 80.
    std::string scheme(host.substr(0, colon == std::string_view::npos ? 0 : colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme == "https" ? 443 : 80;
}

}  // namespace rz::app
