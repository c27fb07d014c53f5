#pragma once

namespace rz::mpv {

// Whether libmpv could be opened (MpvLibrary.cpp opens it on first use, and opens it once). While it
// cannot, every libmpv call fails: mpv_create returns null.
bool IsMpvLibraryLoaded();

}  // namespace rz::mpv
