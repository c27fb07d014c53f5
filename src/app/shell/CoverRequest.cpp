/*
 * Decides which headers a cover download carries and which cache folder its file goes to, both
 * from the configuration that is open at the moment of the call. The view model is looked up in
 * the shared container on each request, so nothing here is kept between calls. HeadersFor starts
 * with the user agent and adds the authorisation only after ShouldSendEmbyAuthorization has
 * matched the address against the app's server origins.
 */
#include "app/shell/CoverRequest.h"

#include <algorithm>

#include "app/shell/AppViewModel.h"
#include "app/servers/EmbyClientFactory.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {
namespace {
// Null before the container is set, after it is taken away, or when no AppViewModel is registered;
// callers then act as if no configuration were open.
std::shared_ptr<AppViewModel> CurrentApp() {
    auto kernel = kit::ShareDependencies::GetKernel();
    if (!kernel || !kernel->IsRegistered<AppViewModel>()) return nullptr;
    return kernel->GetRequiredService<AppViewModel>();
}

std::string Origin(const QUrl& url) {
    int port = url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    return (url.scheme().toLower() + "://" + url.host().toLower() + ":" + QString::number(port)).toStdString();
}
}  // namespace

std::string CoverRequest::CacheSubFolder(const std::optional<ConnectorConfig>& config) {
    if (!config || !config->Id || config->Id->empty()) return {};
    return kit::ImageCache::IsValidSubFolder(*config->Id) ? *config->Id : std::string();
}

std::string CoverRequest::OpenConfigFolder() {
    auto app = CurrentApp();
    return CacheSubFolder(app ? app->Config() : std::nullopt);
}

bool CoverRequest::ShouldSendEmbyAuthorization(const QUrl& source, const std::vector<std::string>& origins) {
    if (!source.isValid() || source.host().isEmpty()) return false;
    auto origin = Origin(source);
    if (std::find(origins.begin(), origins.end(), origin) == origins.end()) return false;
    // "/emby/Items" splits into "", "emby" and "Items" and matches; "/media/emby" ends with the
    // segment and does not.
    auto segments = source.path(QUrl::FullyEncoded).split('/');
    // A segment "emby" followed by a slash, that is, not the last segment.
    for (int i = 0; i + 1 < segments.size(); ++i)
        if (segments[i] == QLatin1String("emby")) return true;
    return false;
}

core::HttpHeaders CoverRequest::HeadersFor(const QUrl& source) {
    core::HttpHeaders headers;
    auto app = CurrentApp();
    auto kernel = kit::ShareDependencies::GetKernel();
    std::string version = "0.0.0.0";
    if (kernel && kernel->IsRegistered<kit::IAppToolkit>())
        version = kernel->GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
    headers.emplace_back("User-Agent", "RarezoRurozo/" + version);
    // A non-null app implies a non-null kernel, since CurrentApp found it there.
    if (!app || !app->SettingsAs<EmbyConnectorConfig>() || !kernel->IsRegistered<EmbyClientFactory>()) return headers;
    auto factory = kernel->GetRequiredService<EmbyClientFactory>();
    if (!factory->Settings() || !ShouldSendEmbyAuthorization(source, app->ServerOrigins())) return headers;
    headers.emplace_back("X-Emby-Authorization", factory->GetEmbyAuthorizeHeader());
    return headers;
}

}  // namespace rz::app
