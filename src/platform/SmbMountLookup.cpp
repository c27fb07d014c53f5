/*
 * Maps an SMB server, share and relative path to a local path. The request is checked first, then
 * the mount table is read afresh and its entries tried in file order, and the GVfs folder is
 * looked at when none of them gives an existing path. No mount is remembered between lookups, so a
 * share mounted since the last call is found by the next.
 */
#include "platform/SmbMountLookup.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Text.h"

namespace rz::platform {

namespace {

// /proc/mounts escapes blanks and backslashes as octal (\040, \134).
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash: "\040" gives 0*64 + 4*8 + 0 = 32, a blank.
        // Anything else, such as a backslash near the end, is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (int k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7') octal = false;
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

SmbMountLookup::SmbMountLookup(std::filesystem::path mountsFile, std::optional<std::filesystem::path> gvfsFolder)
    : _mountsFile(std::move(mountsFile)), _gvfsFolder(std::move(gvfsFolder)) {
    // An unset or empty variable leaves the folder empty, and FindMountedPath then skips the GVfs
    // step.
    if (!_gvfsFolder)
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            _gvfsFolder = std::filesystem::path(runtime) / "gvfs";
}

std::optional<std::string> SmbMountLookup::FindMountedPath(const std::string& server, const std::string& share,
                                                           const std::string& relativePath) const {
    // Nothing of the request may climb out of the mount, nor replace it with an absolute path.
    if (relativePath.starts_with('/')) return std::nullopt;
    // The length 2 keeps the NUL in the searched set; without it the literal would end after the
    // slash.
    for (const auto& name : {server, share})
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
            return std::nullopt;
    for (const auto& part : core::Split(relativePath, '/'))
        if (part == "..") return std::nullopt;
    // If the table cannot be opened, the loop ends at once and GVfs is still tried.
    std::ifstream mounts(_mountsFile);
    std::string line;
    std::string wanted = "//" + server + "/" + share;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, target, type;
        if (!(fields >> source >> target >> type)) continue;
        if (type != "cifs" && type != "smb3") continue;
        // Unescaped only after the split at blanks, or a name holding a blank would break into two
        // fields. Trailing slashes are dropped so that "//nas/media/" equals "//nas/media".
        source = Unescape(source);
        while (source.size() > 2 && source.back() == '/') source.pop_back();
        if (!core::EqualsIgnoreCaseAscii(source, wanted)) continue;
        auto path = std::filesystem::path(Unescape(target)) / relativePath;
        // With the error code a failing check counts as not found instead of throwing, and the
        // next entry is tried.
        std::error_code error;
        if (std::filesystem::exists(path, error)) return path.string();
    }
    if (_gvfsFolder) {
        auto folder = *_gvfsFolder / ("smb-share:server=" + core::ToLowerAscii(server) + ",share=" + core::ToLowerAscii(share));
        std::error_code error;
        // Here the mount folder is checked, not the file, so the returned path may name a file
        // that does not exist.
        if (std::filesystem::is_directory(folder, error)) return (folder / relativePath).string();
    }
    return std::nullopt;
}

}  // namespace rz::platform
