/*
 * Finds out how a file on an SMB share can be played and builds the source for it. BuildSource
 * splits the snapshot's path into share and relative path, works out host and port, and prefers a
 * mounted copy of the share. Without a mount it builds a stream URL and leaves the password with
 * the stream protocol, which looks it up again when the player opens that URL. Errors reach the
 * caller through the future of GetSourceAsync.
 */
#include "app/sources/smb/SmbMediaSourceResolver.h"

#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "core/Text.h"
#include "fileshare/smb2/SMB2Client.h"

namespace rz::app {

namespace {

// "host", "host:port" or "[address]:port".
std::pair<std::string, std::uint16_t> SplitEndPoint(const std::string& text) {
    // A text with no colon, or with several outside brackets as in a bare IPv6 address, is taken
    // whole as the host.
    std::string host = text, port;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string::npos) throw std::invalid_argument("The SMB server's address is invalid.");
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') throw std::invalid_argument("The SMB server's address is invalid.");
            port = text.substr(close + 2);
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        auto colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // Also reached by "nas:", whose port text is empty.
    if (port.empty()) return {host, smb2::SMB2Client::DefaultPort};
    unsigned value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared too: "445x"
    // parses as 445 but is refused. The range check comes before the cast, which would otherwise
    // wrap 65536 to 0.
    if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        throw std::invalid_argument("The SMB server's port is invalid.");
    return {host, static_cast<std::uint16_t>(value)};
}

}  // namespace

SmbMediaSourceResolver::SmbMediaSourceResolver(MediaSnapshotPtr snapshot, ResolverEnvironment environment,
                                               std::filesystem::path mountsFile,
                                               std::optional<std::filesystem::path> gvfsFolder,
                                               std::shared_ptr<SmbStreamProtocol> protocol)
    : _snapshot(std::move(snapshot)),
      _env(std::move(environment)),
      _mounts(std::move(mountsFile), std::move(gvfsFolder)),
      _protocol(protocol ? std::move(protocol) : SmbStreamProtocol::Shared()) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
}

std::optional<std::string> SmbMediaSourceResolver::FindMountedPath(const std::string& server, const std::string& share,
                                                                   const std::string& relativePath) const {
    return _mounts.FindMountedPath(server, share, relativePath);
}

mpv::MpvMediaSource SmbMediaSourceResolver::BuildSource() const {
    auto config = connectors::ReadConfigDetail<SmbConnectorConfig>(_snapshot->Config);
    std::string path = _snapshot->Path.value_or("");
    // The first part is the share, the rest is joined with "/" for the mount lookup:
    // "media\shows\a.mkv" gives share "media" and relative "shows/a.mkv".
    auto parts = core::Split(path, '\\');
    std::string share = parts.front(), relative;
    for (std::size_t i = 1; i < parts.size(); ++i) relative += (i > 1 ? "/" : "") + parts[i];

    mpv::MpvPlayOptions options;
    options.WindowHandle = WindowHandle;
    options.Volume = _env.Settings->ReadLocalSetting<double>("Smb_Volume", 100.0);
    options.Speed = _env.Settings->ReadLocalSetting<double>("Smb_Speed", 1.0);
    options.Title = connectors::FileStemOf(relative);

    auto [host, port] = SplitEndPoint(config.IP.value_or(""));
    // A proxy port replaces the one from the address, while the host stays. The mount lookup below
    // does not depend on the port.
    if (config.ProxyPort) {
        if (*config.ProxyPort <= 0 || *config.ProxyPort > 65535)
            throw std::invalid_argument("The SMB server's port is invalid.");
        port = static_cast<std::uint16_t>(*config.ProxyPort);
    }
    mpv::MpvMediaSource source;
    // A playlist the file turns out to be keeps its entries to the share: the mounted share's folder,
    // or the stream addresses of the share.
    if (auto local = FindMountedPath(host, share, relative)) {
        source.Url = *local;
        if (auto root = FindMountedPath(host, share, {})) options.ShareScope = *root;
    } else {
        SmbStreamLocation location{host, port, share, {}, config.UserName.value_or("")};
        // The parts go in one by one, since BuildUrl checks and escapes each name separately.
        for (std::size_t i = 1; i < parts.size(); ++i) location.Path.push_back(parts[i]);
        source.Url = SmbStreamProtocol::BuildUrl(location);
        const auto file = std::string(SmbStreamProtocol::Scheme).size() + 3;
        options.ShareScope = source.Url.substr(0, source.Url.find('/', source.Url.find('/', file) + 1) + 1);
        // Host, port and user must be the ones put into the URL, because Open looks the password
        // up by what it parses from there.
        _protocol->SetCredentials(host, port, config.UserName.value_or(""), config.Password.value_or(""));
    }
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
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

// The clone shares the protocol object, so its passwords land in the same store, and it looks for
// mounts in the same places.
std::shared_ptr<MediaSourceResolverBase> SmbMediaSourceResolver::CloneResolver() const {
    return std::make_shared<SmbMediaSourceResolver>(_snapshot, _env, _mounts.MountsFile(), _mounts.GvfsFolder(), _protocol);
}

void SmbMediaSourceResolver::RegisterStreamProtocol(mpv::MpvClient& client) {
    // Resolvers built without a protocol of their own store their passwords in this same instance,
    // where the registered callback finds them.
    SmbStreamProtocol::Shared()->RegisterOn(client);
}

bool SmbMediaSourceResolver::IsInProcessStream(const mpv::MpvMediaSource& source) const {
    // False for a file played from a mount, whose Url is a plain local path.
    return core::StartsWithIgnoreCaseAscii(source.Url, std::string(SmbStreamProtocol::Scheme) + "://");
}

}  // namespace rz::app
