/*
 * Plays a file from an SMB share by finding where the share is already mounted on this computer
 * and handing the player a local path. BuildSource splits the snapshot's path into share and file,
 * and FindMountedPath looks for the share in the mounts table first and in the GVFS folder second.
 * GetSourceAsync puts the result, or the exception, into a future. The lookup runs on the calling
 * thread, before that future is returned.
 */
#include "app/connectors/SmbMediaSourceResolver.h"

#include <QFuture>
#include <QPromise>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/connectors/ConnectorSupport.h"
#include "core/Text.h"

namespace rz::app {

namespace {

// /proc/mounts escapes blanks and backslashes as octal (\040, \134).
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three more characters must follow the backslash, so an escape cut short at the end is
        // copied as plain text.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (int k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7') octal = false;
                // Each digit shifts the value by three bits: "\040" runs through 0, 4 and 32, a
                // blank. With a non-octal character the value is meaningless, but then it is not
                // used.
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

SmbMediaSourceResolver::SmbMediaSourceResolver(MediaSnapshotPtr snapshot, ResolverEnvironment environment,
                                               std::filesystem::path mountsFile,
                                               std::optional<std::filesystem::path> gvfsFolder)
    : _snapshot(std::move(snapshot)),
      _env(std::move(environment)),
      _mountsFile(std::move(mountsFile)),
      _gvfsFolder(std::move(gvfsFolder)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    // Without a given folder the session's own GVFS folder is taken; when XDG_RUNTIME_DIR is unset
    // or empty, only the mounts table is searched.
    if (!_gvfsFolder)
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            _gvfsFolder = std::filesystem::path(runtime) / "gvfs";
}

std::optional<std::string> SmbMediaSourceResolver::FindMountedPath(const std::string& server, const std::string& share,
                                                                   const std::string& relativePath) const {
    // Nothing of the request may climb out of the mount.
    for (const auto& part : core::Split(relativePath, '/'))
        if (part == "..") return std::nullopt;
    // A mounts file that cannot be opened yields no lines, and the search moves on to the GVFS
    // folder.
    std::ifstream mounts(_mountsFile);
    std::string line;
    std::string wanted = "//" + server + "/" + share;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, target, type;
        if (!(fields >> source >> target >> type)) continue;
        if (type != "cifs" && type != "smb3") continue;
        source = Unescape(source);
        while (source.size() > 2 && source.back() == '/') source.pop_back();
        // The wanted name has no trailing '/', so the source lost its own above; letter case is
        // ignored for ASCII letters.
        if (!core::EqualsIgnoreCaseAscii(source, wanted)) continue;
        auto path = std::filesystem::path(Unescape(target)) / relativePath;
        std::error_code error;
        // A mount that lacks the file does not end the search, as the same share can be mounted at
        // a second place. The error_code overload turns an unreachable mount into "not found"
        // instead of an exception.
        if (std::filesystem::exists(path, error)) return path.string();
    }
    if (_gvfsFolder) {
        // Server "NAS" and share "Media" give the folder "smb-share:server=nas,share=media".
        auto folder = *_gvfsFolder / ("smb-share:server=" + core::ToLowerAscii(server) + ",share=" + core::ToLowerAscii(share));
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return (folder / relativePath).string();
    }
    return std::nullopt;
}

mpv::MpvMediaSource SmbMediaSourceResolver::BuildSource() const {
    auto config = connectors::ReadConfigDetail<SmbConnectorConfig>(_snapshot->Config);
    std::string path = _snapshot->Path.value_or("");
    auto parts = core::Split(path, '\\');
    std::string share = parts.front(), relative;
    // The first part names the share and the rest is joined with '/': "Media\Films\a.mkv" gives
    // share "Media" and relative path "Films/a.mkv".
    for (std::size_t i = 1; i < parts.size(); ++i) relative += (i > 1 ? "/" : "") + parts[i];

    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = _env.Settings->ReadLocalSetting<double>("Smb_Volume", 100.0);
    options.Speed = _env.Settings->ReadLocalSetting<double>("Smb_Speed", 1.0);
    options.Title = connectors::FileStemOf(relative);

    auto local = FindMountedPath(config.IP.value_or(""), share, relative);
    if (!local)
        throw std::runtime_error("The share \"" + share +
                                 "\" is not mounted on this computer; SMB files play only from a mounted share for now.");
    mpv::MpvMediaSource source;
    source.Url = *local;
    // The id stays the snapshot's path with its backslashes, independent of where the share is
    // mounted.
    source.Id = path;
    source.Title = _snapshot->Name;
    source.Options = std::move(options);
    return source;
}

QFuture<mpv::MpvMediaSource> SmbMediaSourceResolver::GetSourceAsync() {
    QPromise<mpv::MpvMediaSource> promise;
    promise.start();
    try {
        promise.addResult(BuildSource());
    } catch (...) {
        // An unmounted share is thus reported when the caller reads the future, not thrown from
        // this call.
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

std::shared_ptr<MediaSourceResolverBase> SmbMediaSourceResolver::CloneResolver() const {
    // The GVFS folder found by the constructor is passed on, so the clone searches the same
    // places.
    return std::make_shared<SmbMediaSourceResolver>(_snapshot, _env, _mountsFile, _gvfsFolder);
}

}  // namespace rz::app
