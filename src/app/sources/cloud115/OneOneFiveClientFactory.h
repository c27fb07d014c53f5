#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/common/FailureText.h"
#include "app/common/PendingMarker.h"
#include "app/common/models/ConnectorConfig.h"
#include "clients/cloud115/OneOneFiveClient.h"
#include "ui-kit/Background.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The setting keys of the 115 open API: its base address and the application's client id.
inline constexpr const char* kOneOneFiveApiAddressKey = "OneOneFive_ApiAddress";
inline constexpr const char* kOneOneFiveClientIdKey = "OneOneFive_ClientId";

// The process's one 115 client and the token of the open 115 configuration. The client is made on
// first use from the settings (address, client id, API limits) with the program's user agent; the
// sign-in panel uses it before any configuration exists. GetClientAsync hands it out with the open
// configuration's access token, refreshed first when it has expired (one refresh at a time; the new
// tokens are stored into that configuration). UI thread.
class OneOneFiveClientFactory {
public:
    explicit OneOneFiveClientFactory(kit::Kernel& kernel);

    // The shared client; a new one when the API address or client id setting changed since.
    std::shared_ptr<cloud115::OneOneFiveClient> SharedClient();

    // The shared client with a valid token of the open configuration, or none when its refresh
    // failed (logged). Fails with core::OperationCanceled when Clear ran while it waited.
    QCoro::Task<std::shared_ptr<cloud115::OneOneFiveClient>> GetClientAsync();

    // Runs `call(client)` off the UI thread with the client of GetClientAsync. When the drive refuses
    // the token, the token is refreshed once (whatever its stored expiry says) and the call runs again;
    // a second refusal throws SignInRequiredError. Without a client (no configuration, a failed
    // refresh) it throws std::runtime_error(noClient) when given, else the refresh's own failure, or
    // SignInRequiredError when the drive refused the refresh or there was none.
    template <class Call>
    auto CallAsync(Call call, const char* noClient = nullptr)
        -> QCoro::Task<std::invoke_result_t<Call&, cloud115::OneOneFiveClient&>>;

    // Forgets the configuration's token state; a waiting caller ends with core::OperationCanceled.
    void Clear();

    // Unix seconds now (tests replace it).
    std::function<std::int64_t()> Now;

private:
    // Why the last refresh failed (none when it did not run or worked).
    std::exception_ptr _refreshFailure;
    bool _refreshRefused = false;  // the drive refused the refresh token
    bool _forceRefresh = false;    // the next GetClientAsync refreshes even an unexpired token

    // The settings of the open configuration, with the tokens of a refresh made since it opened.
    std::optional<OneOneFiveConnectorConfig> CurrentSettings(std::string& configId) const;

    kit::Kernel& _kernel;
    std::shared_ptr<cloud115::OneOneFiveClient> _client;
    std::string _address;   // the settings _client was made with
    std::string _clientId;
    bool _tokenSet = false;
    std::shared_ptr<PendingMarker> _refreshing;
    std::string _refreshedConfigId;
    std::optional<OneOneFiveConnectorConfig> _refreshed;
    std::uint64_t _generation = 0;
};

template <class Call>
auto OneOneFiveClientFactory::CallAsync(Call call, const char* noClient)
    -> QCoro::Task<std::invoke_result_t<Call&, cloud115::OneOneFiveClient&>> {
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) _forceRefresh = true;
        auto get = GetClientAsync();
        auto client = co_await get;
        if (!client) {
            if (noClient) throw std::runtime_error(noClient);
            if (_refreshFailure && !_refreshRefused) std::rethrow_exception(_refreshFailure);
            throw SignInRequiredError("The 115 drive refused the sign-in; it must be renewed.");
        }
        auto work = [client, call]() mutable { return call(*client); };
        try {
            co_return co_await kit::background(work);
        } catch (const std::exception& error) {
            if (!cloud115::IsTokenRefused(error)) throw;
            if (attempt > 0) throw SignInRequiredError(error.what());
        }
    }
}

}  // namespace rz::app
