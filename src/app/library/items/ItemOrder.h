#pragma once

#include <string_view>

namespace rz::app {

// Media stream kinds in the order they are listed: "Video", "Audio", "Subtitle" (exact names), then
// any other name, among themselves by name ignoring ASCII case. Negative when x comes first.
int CompareMediaTypes(std::string_view x, std::string_view y);

// Names with runs of digits compared by their value: "Episode 2" before "Episode 10". Letters compare
// ignoring ASCII case; names equal that way fall back to the plain byte order. Negative when x
// comes first.
int CompareNatural(std::string_view x, std::string_view y);

}  // namespace rz::app
