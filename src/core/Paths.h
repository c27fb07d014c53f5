#pragma once

#include <filesystem>

namespace rz::core {

// The program's folders. RZ_HOME, when set, roots both: RZ_HOME/local and RZ_HOME/cache.
// Otherwise $XDG_DATA_HOME/RarezoRurozo and $XDG_CACHE_HOME/RarezoRurozo (with the XDG defaults
// ~/.local/share and ~/.cache). The folders are created on first use and kept private to the
// user (mode 0700).
std::filesystem::path LocalFolder();
std::filesystem::path CacheFolder();

// Under RZ_HOME, points XDG_CACHE_HOME at RZ_HOME/cache for this process and what it starts, so that
// the caches its libraries keep there (Qt's QML and shader caches, Mesa's, fontconfig's, the shared
// video thumbnails) stay under RZ_HOME too. Called first thing in main, before any thread.
void KeepLibraryCachesUnderHome();

// The packaged assets: $RZ_ASSETS, else "assets" beside the executable, else
// ../share/rarezorurozo/assets relative to the executable's folder.
std::filesystem::path AssetsFolder();

// Whether the path names a regular file (after symbolic links): what the program reads as a media
// file. A folder would be walked, a pipe or a device read without end.
bool IsRegularFile(const std::filesystem::path& file);

// The running executable's path.
std::filesystem::path ExecutablePath();

}  // namespace rz::core
