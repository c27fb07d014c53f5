#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rz::core {

// Standard Base64 (RFC 4648, section 4) with padding.
std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, with its padding; nullopt on any other text.
std::optional<std::string> Base64Decode(std::string_view text);

// The URL- and file-name-safe alphabet (section 5), without padding.
std::string Base64UrlEncode(std::string_view bytes);
// Accepts the text with or without its padding; nullopt on anything else.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace rz::core
