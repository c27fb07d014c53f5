#include "app/sources/webdav/WebDavMediaSourceResolver.h"

#include <QUrl>
#include <QFuture>
#include <QPromise>

#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/common/models/WebDavConfig.h"
#include "core/Text.h"
#include "fileshare/webdav/WebDavServerConfig.h"
#include "fileshare/webdav/WebDavUrl.h"
#include "mpv/MpvMediaSource.h"

namespace rz::app {

namespace {

// Whether the file's URL lies on the configured server (scheme, host and port).
bool IsOnServer(const std::string& fileUrl, const WebDavConfig& config) {
    QUrl file(QString::fromStdString(fileUrl));
    QUrl server(QString::fromStdString(config.Host.value_or("")));
    if (!file.isValid() || !server.isValid() || file.host().isEmpty()) return false;
    if (file.scheme().compare(server.scheme(), Qt::CaseInsensitive) != 0) return false;
    if (file.host().compare(server.host(), Qt::CaseInsensitive) != 0) return false;
    int defaultPort = file.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    int serverPort = config.Port ? *config.Port : server.port(defaultPort);
    return file.port(defaultPort) == serverPort;
}

// The share the file lies on, to which a playlist it turns out to be keeps its entries: the
// configured root, or the file's own folder when the configuration names none.
std::string ShareOf(const std::string& fileUrl, const WebDavConfig& config) {
    try {
        // The port as IsOnServer reads it: the configured one, else the one the host's address names.
        QUrl host(QString::fromStdString(config.Host.value_or("")));
        const int defaultPort = host.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80;
        webdav::WebDavServerConfig server{config.Host.value_or(""), config.Path.value_or(""),
                                          config.Port ? *config.Port : host.port(defaultPort), {}, {}};
        if (auto root = server.RootUrl(); !root.empty()) return root;
    } catch (const std::invalid_argument&) {
    }
    const auto path = fileUrl.substr(0, fileUrl.find_first_of("?#"));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

WebDavMediaSourceResolver::WebDavMediaSourceResolver(MediaSnapshotPtr snapshot, ResolverEnvironment environment)
    : _snapshot(std::move(snapshot)), _env(std::move(environment)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
}

mpv::MpvMediaSource WebDavMediaSourceResolver::BuildSource() const {
    auto config = connectors::ReadConfigDetail<WebDavConfig>(_snapshot->Config);
    std::string path = _snapshot->Path.value_or("");
    // A listing keeps its files on the server; a stored history or a package's names any address.
    mpv::RequirePeerStreamAddress(path);
    std::vector<std::pair<std::string, std::string>> headers;
    mpv::MpvPlayOptions options;
    options.Volume = _env.Settings->ReadLocalSetting<double>("WebDav_Volume", 100.0);
    options.Speed = _env.Settings->ReadLocalSetting<double>("WebDav_Speed", 1.0);
    const auto& user = config.UserName;
    const auto& password = config.Password;
    if (user && !user->empty() && password && !password->empty() && IsOnServer(path, config))
        options.SignIn = mpv::MpvOriginSignIn{*user, *password, {}};
    options.WindowHandle = WindowHandle;
    options.HttpHeaders = std::move(headers);
    options.Ytdl = false;
    options.Cookies = false;
    options.ShareScope = ShareOf(path, config);
    options.Title = webdav::PercentDecode(connectors::FileStemOf(path.substr(0, path.find_first_of("?#"))));
    mpv::MpvMediaSource source;
    source.Url = path;
    source.Id = path;
    source.Title = _snapshot->Name;
    source.Options = std::move(options);
    return source;
}

QFuture<mpv::MpvMediaSource> WebDavMediaSourceResolver::GetSourceAsync() {
    try {
        return QtFuture::makeReadyFuture(BuildSource());
    } catch (...) {
        QPromise<mpv::MpvMediaSource> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
}

std::shared_ptr<MediaSourceResolverBase> WebDavMediaSourceResolver::CloneResolver() const {
    return std::make_shared<WebDavMediaSourceResolver>(_snapshot, _env);
}

}  // namespace rz::app
