#pragma once

namespace rz::media {

// Whether FFmpeg's libraries (libavformat, libavcodec, libavutil, libswscale) could be opened; they
// are opened once, on first use. While one cannot, the probe and the thumbnails find nothing.
bool AreMediaLibrariesLoaded();

}  // namespace rz::media
