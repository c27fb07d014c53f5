#pragma once

namespace rz::mpv {

// Whether libmpv could be opened (MpvLibrary.cpp opens it on first use, and opens it once). While it
// cannot, every libmpv call fails: mpv_create returns null.
bool IsMpvLibraryLoaded();

// Opens libmpv (and the FFmpeg libraries it needs) on a thread of its own, once, so that the first
// player does not wait for the loading; a player made meanwhile waits for that thread's opening.
void PreloadMpvLibrary();

}  // namespace rz::mpv
