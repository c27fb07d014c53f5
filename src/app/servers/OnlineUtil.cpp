#include "app/servers/OnlineUtil.h"

#include "app/common/SourceKind.h"
#include "core/EnumNames.h"

namespace rz::app {

UnsupportedConnectorError::UnsupportedConnectorError(ConnectorType type)
    : std::runtime_error("Unsupported connector type: " + std::string(core::EnumName(type))) {}

ConnectorType OnlineUtil::TypeOf(const IAppShell& app) { return app.GetConnectorType(); }

std::size_t OnlineUtil::VariantOf(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind || !kind->ServerVariant) throw UnsupportedConnectorError(type);
    return *kind->ServerVariant;
}

void OnlineUtil::DispatchAsyncCall(ConnectorType type, const Action& emby, const Action& jellyfin) {
    if (VariantOf(type) == 0) return emby();
    jellyfin();
}

void OnlineUtil::DispatchAsyncCall(const IAppShell& app, const Action& emby, const Action& jellyfin) {
    DispatchAsyncCall(TypeOf(app), emby, jellyfin);
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(ConnectorType type, Call<> emby, Call<> jellyfin) {
    if (VariantOf(type) == 0) co_return co_await emby();
    co_return co_await jellyfin();
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(const IAppShell& app, Call<> emby, Call<> jellyfin) {
    co_await DispatchAsyncCallAsync(TypeOf(app), std::move(emby), std::move(jellyfin));
}

}  // namespace rz::app
