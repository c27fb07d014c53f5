#include "app/servers/OnlineUtil.h"

#include "core/EnumNames.h"

namespace rz::app {

UnsupportedConnectorError::UnsupportedConnectorError(ConnectorType type)
    : std::runtime_error("Unsupported connector type: " + std::string(core::EnumName(type))) {}

ConnectorType OnlineUtil::TypeOf(const IAppShell& app) { return app.GetConnectorType(); }

void OnlineUtil::DispatchAsyncCall(ConnectorType type, const Action& emby, const Action& jellyfin) {
    if (type == ConnectorType::Emby) return emby();
    if (type == ConnectorType::Jellyfin) return jellyfin();
    throw UnsupportedConnectorError(type);
}

void OnlineUtil::DispatchAsyncCall(const IAppShell& app, const Action& emby, const Action& jellyfin) {
    DispatchAsyncCall(TypeOf(app), emby, jellyfin);
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(ConnectorType type, Call<> emby, Call<> jellyfin) {
    if (type == ConnectorType::Emby) co_return co_await emby();
    if (type == ConnectorType::Jellyfin) co_return co_await jellyfin();
    throw UnsupportedConnectorError(type);
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(const IAppShell& app, Call<> emby, Call<> jellyfin) {
    co_await DispatchAsyncCallAsync(TypeOf(app), std::move(emby), std::move(jellyfin));
}

}  // namespace rz::app
