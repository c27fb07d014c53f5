#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rz::platform {

// Where the desktop has mounted an SMB share: a cifs/smb3 entry of the mount table, else a GVfs
// mount of the user ("smb-share:server=...,share=..." in the GVfs folder).
class SmbMountLookup {
public:
    // mountsFile and gvfsFolder default to /proc/mounts and $XDG_RUNTIME_DIR/gvfs.
    explicit SmbMountLookup(std::filesystem::path mountsFile = "/proc/mounts",
                            std::optional<std::filesystem::path> gvfsFolder = std::nullopt);

    // The local path of the file on a mount of //server/share, if the share is mounted. The relative
    // path uses '/' and may not climb out of the mount; neither server nor share may name more than one
    // folder.
    std::optional<std::string> FindMountedPath(const std::string& server, const std::string& share,
                                               const std::string& relativePath) const;

    const std::filesystem::path& MountsFile() const { return _mountsFile; }
    const std::optional<std::filesystem::path>& GvfsFolder() const { return _gvfsFolder; }

private:
    std::filesystem::path _mountsFile;
    std::optional<std::filesystem::path> _gvfsFolder;
};

}  // namespace rz::platform
