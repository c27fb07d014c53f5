#pragma once

#include <string_view>

namespace rz::app {

// Media stream kinds in the order they are listed: "Video", "Audio", "Subtitle" (exact names), then
// any other name, among themselves by name ignoring ASCII case. Negative when x comes first.
int CompareMediaTypes(std::string_view x, std::string_view y);

}  // namespace rz::app
