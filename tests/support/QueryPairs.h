#pragma once

// The query of a raw request target as decoded pairs, in order (a key may repeat).
#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

namespace rz::test {

inline std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    auto question = target.find('?');
    if (question == std::string::npos) return out;
    std::string raw = target.substr(question + 1);
    std::size_t start = 0;
    while (start < raw.size()) {
        auto end = raw.find('&', start);
        if (end == std::string::npos) end = raw.size();
        auto part = raw.substr(start, end - start);
        auto eq = part.find('=');
        out.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                         eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
        start = end + 1;
    }
    return out;
}

}  // namespace rz::test
