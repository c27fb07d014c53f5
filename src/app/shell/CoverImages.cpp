#include "app/shell/CoverImages.h"

#include <QSysInfo>

#include "app/shell/AppViewModel.h"
#include "app/common/AppToolkit.h"
#include "app/common/CoverEffects.h"
#include "ui-kit/ImageCache.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app {
namespace {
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
    auto segments = source.path(QUrl::FullyEncoded).split('/');
    // A segment "emby" followed by a slash, that is, not the last segment.
    for (int i = 0; i + 1 < segments.size(); ++i)
        if (segments[i] == QLatin1String("emby")) return true;
    return false;
}

std::string CoverRequest::EmbyAuthorizeHeader(const EmbyConnectorConfig& config, const std::string& deviceId,
                                              const std::string& version) {
    if (!config.AccessToken || config.AccessToken->empty()) return {};
    auto device = QString::fromUtf8(QUrl::toPercentEncoding(QSysInfo::machineHostName())).toStdString();
    return "MediaBrowser Token=\"" + *config.AccessToken + "\", UserId=\"" + config.UserId.value_or("") +
           "\", Client=\"RarezoRurozo\", Device=\"" + device + "\", DeviceId=\"" + deviceId + "\", Version=\"" +
           version + "\"";
}

core::HttpHeaders CoverRequest::HeadersFor(const QUrl& source) {
    core::HttpHeaders headers;
    auto app = CurrentApp();
    auto kernel = kit::ShareDependencies::GetKernel();
    std::string version = "0.0.0.0";
    if (kernel && kernel->IsRegistered<kit::IAppToolkit>())
        version = kernel->GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
    headers.emplace_back("User-Agent", "RarezoRurozo/" + version);
    const auto* emby = app ? app->SettingsAs<EmbyConnectorConfig>() : nullptr;
    if (!emby) return headers;
    if (!ShouldSendEmbyAuthorization(source, app->ServerOrigins())) return headers;
    try {
        auto value = EmbyAuthorizeHeader(*emby, AppToolkit::GetMachineGuid(), version);
        if (!value.empty()) headers.emplace_back("X-Emby-Authorization", value);
    } catch (const std::exception&) {
    }
    return headers;
}

std::string BasicCoverImage::GetCacheSubFolder() const { return CoverRequest::OpenConfigFolder(); }

core::HttpHeaders BasicCoverImage::GetHeaders() const { return CoverRequest::HeadersFor(Source()); }

QImage BasicCoverImage::DrawImage(QImage bitmap) {
    int width = DecodeWidth() > 0 ? static_cast<int>(DecodeWidth()) : bitmap.width();
    return CoverEffects::BasicScale(bitmap, width);
}

BlurCoverImage::BlurCoverImage(QQuickItem* parent) : kit::ImageEx(parent) {
    SetDecodeWidth(320);
    SetDecodeHeight(420);
}

void BlurCoverImage::SetOffset(double offset) {
    if (_offset == offset) return;
    _offset = offset;
    emit offsetChanged();
}

std::string BlurCoverImage::GetCacheSubFolder() const { return CoverRequest::OpenConfigFolder(); }

core::HttpHeaders BlurCoverImage::GetHeaders() const { return CoverRequest::HeadersFor(Source()); }

QImage BlurCoverImage::DrawImage(QImage bitmap) {
    CoverEffects::BlurCrossFadeOptions options;
    options.DestinationWidth = static_cast<int>(DecodeWidth());
    options.Offset = _offset;
    options.AppendOffsetHeight = ShouldAppendOffsetHeight;
    return CoverEffects::VerticalBlurCrossFade(bitmap, options);
}

}  // namespace rz::app
