#pragma once

#include <QString>
#include <exception>

namespace rz::app {

// The sentence shown when the program cannot start: the folder (or the file) it could not use when
// that is why, else a retry and the log. Read from the string tables without the service container, which
// may not exist yet; the failure's own text is not in it.
QString StartFailureText(const std::exception& error);

}  // namespace rz::app
