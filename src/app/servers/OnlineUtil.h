#pragma once

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/common/IAppShell.h"
#include "app/common/models/ConnectorConfig.h"

namespace rz::app {

// The failure of a dispatch on a connector type that has no variant of the operation.
class UnsupportedConnectorError : public std::runtime_error {
public:
    explicit UnsupportedConnectorError(ConnectorType type);
};

// Runs the Emby or the Jellyfin variant of an operation, the one the registered kind of the connector
// type (or of the open configuration's, IAppShell::GetConnectorType) names in SourceKind::ServerVariant;
// a type of no media server fails with UnsupportedConnectorError
// ("Unsupported connector type: <name>"). A failure of the chosen call passes through unchanged.
class OnlineUtil {
public:
    using Action = std::function<void()>;
    template <class T = void>
    using Call = std::function<QCoro::Task<T>()>;

    static void DispatchAsyncCall(ConnectorType type, const Action& emby, const Action& jellyfin);
    static void DispatchAsyncCall(const IAppShell& app, const Action& emby, const Action& jellyfin);

    static QCoro::Task<> DispatchAsyncCallAsync(ConnectorType type, Call<> emby, Call<> jellyfin);
    static QCoro::Task<> DispatchAsyncCallAsync(const IAppShell& app, Call<> emby, Call<> jellyfin);

    template <class T>
    static QCoro::Task<T> DispatchAsyncCallAsync(ConnectorType type, Call<T> emby, Call<T> jellyfin) {
        if (VariantOf(type) == 0) co_return co_await emby();
        co_return co_await jellyfin();
    }
    template <class T>
    static QCoro::Task<T> DispatchAsyncCallAsync(const IAppShell& app, Call<T> emby, Call<T> jellyfin) {
        return DispatchAsyncCallAsync<T>(TypeOf(app), std::move(emby), std::move(jellyfin));
    }

private:
    static ConnectorType TypeOf(const IAppShell& app);
    // The kind's variant; throws UnsupportedConnectorError when the kind has none.
    static std::size_t VariantOf(ConnectorType type);
};

}  // namespace rz::app
