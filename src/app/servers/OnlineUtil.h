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

// Runs the Emby, the Jellyfin or the 115 variant of an operation, the one the registered kind of the
// connector type (or of the open configuration's, IAppShell::GetConnectorType) names in
// SourceKind::ServerVariant. A kind without a variant, or the 115 drive when the operation has no 115
// call, fails with UnsupportedConnectorError ("Unsupported connector type: <name>"). A failure of the
// chosen call passes through unchanged.
class OnlineUtil {
public:
    // The values of SourceKind::ServerVariant (the 115 drive's is set where the kinds are registered).
    static constexpr std::size_t EmbyVariant = 0;
    static constexpr std::size_t JellyfinVariant = 1;
    static constexpr std::size_t OneOneFiveVariant = 2;

    using Action = std::function<void()>;
    template <class T = void>
    using Call = std::function<QCoro::Task<T>()>;

    static void DispatchAsyncCall(ConnectorType type, const Action& emby, const Action& jellyfin);
    static void DispatchAsyncCall(const IAppShell& app, const Action& emby, const Action& jellyfin);

    static QCoro::Task<> DispatchAsyncCallAsync(ConnectorType type, Call<> emby, Call<> jellyfin,
                                                Call<> oneOneFive = {});
    static QCoro::Task<> DispatchAsyncCallAsync(const IAppShell& app, Call<> emby, Call<> jellyfin,
                                                Call<> oneOneFive = {});

    template <class T>
    static QCoro::Task<T> DispatchAsyncCallAsync(ConnectorType type, Call<T> emby, Call<T> jellyfin,
                                                 Call<T> oneOneFive = {}) {
        auto call = Choose(type, std::move(emby), std::move(jellyfin), std::move(oneOneFive));
        co_return co_await call();
    }
    template <class T>
    static QCoro::Task<T> DispatchAsyncCallAsync(const IAppShell& app, Call<T> emby, Call<T> jellyfin,
                                                 Call<T> oneOneFive = {}) {
        return DispatchAsyncCallAsync<T>(TypeOf(app), std::move(emby), std::move(jellyfin), std::move(oneOneFive));
    }

private:
    static ConnectorType TypeOf(const IAppShell& app);
    // The kind's variant; throws UnsupportedConnectorError when the kind has none.
    static std::size_t VariantOf(ConnectorType type);
    // The call of the kind's variant; throws UnsupportedConnectorError when it is missing.
    template <class F>
    static F Choose(ConnectorType type, F emby, F jellyfin, F oneOneFive) {
        switch (VariantOf(type)) {
        case EmbyVariant: return emby;
        case JellyfinVariant: return jellyfin;
        case OneOneFiveVariant:
            if (oneOneFive) return oneOneFive;
            break;
        default: break;
        }
        throw UnsupportedConnectorError(type);
    }
};

}  // namespace rz::app
