#pragma once

#include <string>

namespace rz::platform {

// The user's proxy, taken from the environment.
class SystemProxy {
public:
    // The first non-empty of https_proxy, HTTPS_PROXY, http_proxy, HTTP_PROXY, all_proxy, ALL_PROXY
    // (the proxy is used mostly for HTTPS media servers; lower case first, as curl and most tools
    // prefer it), trimmed of white space. Empty when none is set. "http://" is put in front when the
    // text holds no "://"; the text is otherwise taken as it is (a per-protocol list is not split).
    static std::string Get();
};

}  // namespace rz::platform
