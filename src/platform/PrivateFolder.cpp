/*
 * Decides by lstat whether a folder is private to the effective user, and builds creation and the
 * runtime folder lookup on that one check.
 */
#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace rz::platform {
namespace fs = std::filesystem;

bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    // A mode of 0755 leaves 055 under the mask and is refused; 0700 leaves 0.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

fs::path EnsurePrivateFolder(const fs::path& folder) {
    // EEXIST is no failure here: whatever already holds the name is judged by the check below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw fs::filesystem_error("Cannot create the folder", folder, std::error_code(errno, std::generic_category()));
    if (!IsPrivateFolder(folder))
        throw fs::filesystem_error("Not a private folder of the current user", folder,
                                   std::make_error_code(std::errc::permission_denied));
    return folder;
}

fs::path PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    fs::path folder(runtime);
    return folder.is_absolute() && IsPrivateFolder(folder) ? folder : fs::path();
}

}  // namespace rz::platform
