#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rz::webdav {

// A listing the server drove past a bound no real server reaches. Value is the bound.
class ListingLimitExceeded : public std::runtime_error {
public:
    ListingLimitExceeded(std::uint64_t value, const std::string& message) : std::runtime_error(message), Value(value) {}
    std::uint64_t Value;
};

// The entries of one PROPFIND reply (its bytes are bounded by the client's MaxResponseSize). A real
// folder of a media share holds far fewer.
struct ListingBounds {
    static constexpr std::size_t MaxEntries = 100'000;
};

}  // namespace rz::webdav
