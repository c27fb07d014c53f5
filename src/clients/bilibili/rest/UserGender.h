#pragma once

#include <cstdint>

namespace rz::bilibili::user {

// The account's gender; written and read as its number, and any 32-bit number is kept (also one that names
// no member).
enum class UserGender : std::int32_t { Secret = 0, Male = 1, Female = 2 };

}  // namespace rz::bilibili::user
