#pragma once

#include "core/json/DateTimeOffset.h"
#include "fileshare/webdav/WebDavResource.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rz::webdav {

// Readers of property texts. None of them depends on the user's locale.
namespace PropertyValueParser {

// Integers with optional surrounding white space and sign; nothing when the text is not such a number.
std::optional<std::int32_t> ParseInteger(std::string_view text);
std::optional<std::int64_t> ParseLong(std::string_view text);

// RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT", also with a numeric zone), RFC 850
// ("Sunday, 06-Nov-94 08:49:37 GMT"), asctime ("Sun Nov  6 08:49:37 1994") and ISO 8601
// ("1994-11-06T08:49:37Z"); nothing for anything else.
std::optional<json::DateTimeOffset> ParseDateTimeOffset(std::string_view text);

// "Second-3600" gives 3600 s; "Infinite" or anything else gives nothing.
std::optional<std::chrono::seconds> ParseLockTimeout(std::string_view text);

// "0" is ResourceOnly, any other text ResourceAndDescendants.
LockDepth ParseLockDepth(std::string_view text);

}  // namespace PropertyValueParser

}  // namespace rz::webdav
