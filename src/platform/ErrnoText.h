#pragma once

#include <string>
#include <system_error>

namespace rz::platform {

// The system's message for an errno value, for the text of an error.
inline std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

}  // namespace rz::platform
