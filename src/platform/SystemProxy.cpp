/*
 * Reads the proxy variables in a fixed order on each call, so a later change of the environment is
 * seen.
 */
#include "platform/SystemProxy.h"

#include <cstdlib>

namespace rz::platform {

std::string SystemProxy::Get() {
    static constexpr const char* kVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                                 "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        if (!value) continue;
        std::string text(value);
        auto first = text.find_first_not_of(" \t\r\n");
        // A variable holding only white space counts as unset and the next is tried.
        if (first == std::string::npos) continue;
        text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        if (text.find("://") == std::string::npos) text.insert(0, "http://");
        return text;
    }
    return {};
}

}  // namespace rz::platform
