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
    Choose<Action>(type, emby, jellyfin, {})();
}

void OnlineUtil::DispatchAsyncCall(const IAppShell& app, const Action& emby, const Action& jellyfin) {
    DispatchAsyncCall(TypeOf(app), emby, jellyfin);
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(ConnectorType type, Call<> emby, Call<> jellyfin, Call<> oneOneFive) {
    auto call = Choose(type, std::move(emby), std::move(jellyfin), std::move(oneOneFive));
    co_await call();
}

QCoro::Task<> OnlineUtil::DispatchAsyncCallAsync(const IAppShell& app, Call<> emby, Call<> jellyfin,
                                                 Call<> oneOneFive) {
    co_await DispatchAsyncCallAsync(TypeOf(app), std::move(emby), std::move(jellyfin), std::move(oneOneFive));
}

}  // namespace rz::app
