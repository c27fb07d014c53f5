#pragma once

#include <filesystem>

namespace rz::platform {

// Whether only the current user can enter the folder: a real folder (not a link), owned by the
// user, with no rights for group or others.
bool IsPrivateFolder(const std::filesystem::path& folder);

// Makes the folder (mode 0700) when it is missing and returns it once it is private. Anything else
// in its place is refused with a std::filesystem::filesystem_error naming it; a folder of the user
// that is open to others is not repaired, as what others put there meanwhile would stay.
std::filesystem::path EnsurePrivateFolder(const std::filesystem::path& folder);

// $XDG_RUNTIME_DIR when it names a private folder by an absolute path; empty otherwise.
std::filesystem::path PrivateRuntimeFolder();

}  // namespace rz::platform
