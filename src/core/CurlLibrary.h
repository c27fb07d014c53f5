#pragma once

namespace rz::core {

// Opens libcurl on a thread of its own (once), so that the first call that needs it does not wait
// for it to load; the program's first window is drawn before this is called.
void PreloadCurlLibrary();
// Whether libcurl could be opened (once, on first use); while it cannot, every libcurl call fails.
bool IsCurlLibraryLoaded();

}  // namespace rz::core
