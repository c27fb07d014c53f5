#pragma once

namespace rz::core {

// Opens libcurl on a thread of its own (once), so that the first call that needs it does not wait
// for it to load; the program's first window is drawn before this is called.
void PreloadCurlLibrary();

}  // namespace rz::core
