#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/common/MediaSnapshot.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/MediaSourceResolverBase.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "platform/SmbMountLookup.h"

namespace rz::app {

// A file of an SMB share. The request's Path is "share\\folder\\file" on the configured server.
// When the desktop has mounted that share (a cifs mount or a GVfs mount of the user), the file is
// played from the mount. Otherwise the source is an "rzsmb" URL read through the player's stream
// protocol; the URL names the configuration's user, whose password the protocol keeps in memory
// (never in the URL) for the server and user.
// The configuration's IP is "host", "host:port" or "[v6-address]:port" (port 445 by default).
// The player's client must have the protocol: PrepareClient registers it.
class SmbMediaSourceResolver : public MediaSourceResolverBase {
public:
    // mountsFile and gvfsFolder default to /proc/mounts and $XDG_RUNTIME_DIR/gvfs.
    explicit SmbMediaSourceResolver(MediaSnapshotPtr snapshot,
                                    ResolverEnvironment environment = ResolverEnvironment::Current(),
                                    std::filesystem::path mountsFile = "/proc/mounts",
                                    std::optional<std::filesystem::path> gvfsFolder = std::nullopt,
                                    std::shared_ptr<SmbStreamProtocol> protocol = nullptr);

    // Registers the protocol the resolvers use (SmbStreamProtocol::Shared) on the player's client.
    static void RegisterStreamProtocol(mpv::MpvClient& client);

    void PrepareClient(mpv::MpvClient& client) const override { RegisterStreamProtocol(client); }
    // True for "rzsmb" sources, which only this process can read.
    bool IsInProcessStream(const mpv::MpvMediaSource& source) const override;

    QFuture<mpv::MpvMediaSource> GetSourceAsync() override;
    std::shared_ptr<MediaSourceResolverBase> CloneResolver() const override;
    mpv::MpvMediaSource BuildSource() const;

    // The local path of the file on a mount of //server/share, if the share is mounted.
    std::optional<std::string> FindMountedPath(const std::string& server, const std::string& share,
                                               const std::string& relativePath) const;

private:
    MediaSnapshotPtr _snapshot;
    ResolverEnvironment _env;
    platform::SmbMountLookup _mounts;
    std::shared_ptr<SmbStreamProtocol> _protocol;
};

}  // namespace rz::app
