#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/HttpClient.h"

namespace rz::webdav {

// A listing the server drove past a bound no real server reaches. Value is the bound.
class ListingLimitExceeded : public std::runtime_error {
public:
    ListingLimitExceeded(std::uint64_t value, const std::string& message) : std::runtime_error(message), Value(value) {}
    std::uint64_t Value;
};

// A listing's reply that went past the client's byte bound (MaxResponseSize, the Limit) before it
// ended: an oversized reply as any other (IsTooLarge), which a caller can tell as a folder too large.
class ListingReplyTooLarge : public core::HttpException {
public:
    ListingReplyTooLarge(std::uint64_t limit, const std::string& message)
        : core::HttpException(message, false, std::nullopt, true), Limit(limit) {}
    std::uint64_t Limit;
};

// The entries of one PROPFIND reply (its bytes are bounded by the client's MaxResponseSize). A real
// folder of a media share holds far fewer.
struct ListingBounds {
    static constexpr std::size_t MaxEntries = 100'000;
};

}  // namespace rz::webdav
