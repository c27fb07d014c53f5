/*
 * Hands out one drive client and keeps the open configuration's token fresh. GetClientAsync takes
 * the client from SharedClient and the settings from CurrentSettings, then returns at once or
 * refreshes the token in the background, stores the result and wakes the callers waiting on the
 * shared marker. State is touched between awaits without a lock, so all of it must stay on the UI
 * thread. Clear raises _generation, and a refresh that finds the number changed after an await
 * gives up with core::OperationCanceled.
 */
#include "app/sources/cloud115/OneOneFiveClientFactory.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <utility>

#include "app/common/IAppShell.h"
#include "app/common/SettingsToolkit.h"
#include "app/servers/ConfigWriteBack.h"
#include "app/servers/ResolverEnvironment.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

OneOneFiveClientFactory::OneOneFiveClientFactory(kit::Kernel& kernel) : _kernel(kernel) {
    // The wall clock and not a steady one, because ExpiresTime is stored with the configuration
    // and must still compare correctly after a restart.
    Now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

std::shared_ptr<cloud115::OneOneFiveClient> OneOneFiveClientFactory::SharedClient() {
    auto address = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress, "");
    auto clientId = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ClientId, "");
    // Only the address and the client id are compared. The API limits and the user agent are read
    // when a client is built, so a change to them alone keeps the present client.
    if (_client && address == _address && clientId == _clientId) return _client;
    // First use, or the user changed where the API is: a new client, given the token again.
    cloud115::OneOneFiveClientOptions options;
    options.BaseUrl = address;
    options.ClientId = clientId;
    options.Limits = SettingsToolkit::ApiLimits();
    _client = std::make_shared<cloud115::OneOneFiveClient>(std::move(options));
    _client->SetUserAgent(ResolverEnvironment::Current().UserAgent());
    _address = std::move(address);
    _clientId = std::move(clientId);
    // The new client has no access token yet; GetClientAsync sees the flag and gives it one.
    _tokenSet = false;
    return _client;
}

std::optional<OneOneFiveConnectorConfig> OneOneFiveClientFactory::CurrentSettings(std::string& configId) const {
    auto shell = _kernel.GetRequiredService<IAppShell>();
    const auto& config = shell->Config();
    if (!config || config->Type != ConnectorType::OneOneFive) return std::nullopt;
    configId = config->Id.value_or("");
    // The shell's copy of the configuration can still hold the tokens from before the refresh, so
    // the refreshed settings win. The id must match, or another configuration would be given these
    // tokens.
    if (_refreshed && _refreshedConfigId == configId) return _refreshed;
    return json::Read<OneOneFiveConnectorConfig>(config->DetailJson.value_or(""), json::AppContract);
}

QCoro::Task<std::shared_ptr<cloud115::OneOneFiveClient>> OneOneFiveClientFactory::GetClientAsync() {
    if (_refreshing && !_refreshing->IsCompleted()) {
        // A copy of the pointer, because Clear resets _refreshing while this caller is still
        // waiting. When the refresh fails the waiter gets no client and does not start a second
        // refresh.
        auto marker = _refreshing;
        bool ok = co_await marker->Wait();
        co_return ok ? _client : std::shared_ptr<cloud115::OneOneFiveClient>();
    }
    auto client = SharedClient();
    std::string configId;
    std::optional<OneOneFiveConnectorConfig> settings;
    try {
        settings = CurrentSettings(configId);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "[115] The configuration's settings do not read.");
        co_return std::shared_ptr<cloud115::OneOneFiveClient>();
    }
    if (!settings) co_return std::shared_ptr<cloud115::OneOneFiveClient>();
    if (!_tokenSet) {
        client->SetAccessToken(settings->AccessToken.value_or(""));
        _tokenSet = true;
    }
    // The exchange uses up the forced refresh, so it counts for one call. The expiry second itself
    // is already too late: with ExpiresTime 1000, a call at 999 returns the client and one at 1000
    // refreshes.
    if (!std::exchange(_forceRefresh, false) && Now() < settings->ExpiresTime) co_return client;
    if (settings->RefreshToken.value_or("").empty()) {
        // No sign-in to renew (an import that moved the drive dropped it): nothing goes to the drive,
        // and the caller asks for a new sign-in.
        spdlog::info("[115] There is no refresh token: the drive needs a new sign-in.");
        // With no failure kept, CallAsync reports that a sign-in is required instead of rethrowing
        // the error of an earlier refresh.
        _refreshFailure = nullptr;
        _refreshRefused = false;
        co_return std::shared_ptr<cloud115::OneOneFiveClient>();
    }

    auto marker = PendingMarker::Create();
    _refreshing = marker;
    // Compared again after both awaits below, since Clear can run on the UI thread while this
    // coroutine is suspended.
    const auto generation = _generation;
    try {
        auto refresh = [client, token = settings->RefreshToken.value_or("")] { return client->RefreshAccessToken(token); };
        auto reply = co_await kit::background(refresh);
        if (generation != _generation) throw core::OperationCanceled();
        settings->AccessToken = reply.AccessToken;
        settings->RefreshToken = reply.RefreshToken;
        // The reply gives a lifetime and the settings keep a point in time: at 1000 with a
        // lifetime of 7200, 8200 is stored.
        settings->ExpiresTime = Now() + reply.ExpiresIn;
        auto store = _kernel.GetRequiredService<data::CoreDataService>();
        // Writes the three token fields and leaves the configuration's other settings as they are
        // stored. The values are captured by copy because the work runs off the UI thread.
        auto save = [store, configId, stored = *settings] {
            WriteBackSettings<OneOneFiveConnectorConfig>(*store, configId, [&stored](OneOneFiveConnectorConfig& s) {
                s.AccessToken = stored.AccessToken;
                s.RefreshToken = stored.RefreshToken;
                s.ExpiresTime = stored.ExpiresTime;
            });
        };
        co_await kit::background(ConfigWriteBackLane(), save);
        // By now the tokens are in the store, but Clear has emptied the cached settings, and
        // filling them again would bring back the state it dropped.
        if (generation != _generation) throw core::OperationCanceled();
        _refreshedConfigId = configId;
        _refreshed = settings;
        _refreshFailure = nullptr;
        _refreshRefused = false;
        spdlog::info("[115] 令牌已刷新");
        marker->Complete(true);
        co_return client;
    } catch (const core::OperationCanceled&) {
        marker->Cancel();
        throw;
    } catch (const std::exception& error) {
        // Both fields are set before the marker completes, so that a waiter woken without a client
        // finds in CallAsync why the refresh failed.
        _refreshFailure = std::current_exception();
        _refreshRefused = cloud115::IsTokenRefused(error);
        marker->Complete(false);
        core::LogException(spdlog::level::err, error, "[115] 令牌刷新失败");
    }
    // Done after the try block because C++ allows no co_await inside a catch handler.
    if (_refreshRefused) {
        // The sign-in is dead: the stored configuration forgets its tokens, so that opening it again
        // asks for a new sign-in instead of trying them once more.
        auto store = _kernel.GetRequiredService<data::CoreDataService>();
        auto forget = [store, configId] {
            try {
                WriteBackSettings<OneOneFiveConnectorConfig>(*store, configId, [](OneOneFiveConnectorConfig& s) {
                    s.AccessToken.reset();
                    s.RefreshToken.reset();
                    s.ExpiresTime = 0;
                });
            } catch (const std::exception& error) {
                core::LogException(spdlog::level::err, error, "[115] The refused sign-in could not be forgotten.");
            }
        };
        co_await kit::background(ConfigWriteBackLane(), forget);
    }
    co_return std::shared_ptr<cloud115::OneOneFiveClient>();
}

void OneOneFiveClientFactory::Clear() {
    // Makes a refresh still under way drop its result. The client object itself is kept, without
    // its token, for the next configuration.
    ++_generation;
    _tokenSet = false;
    _forceRefresh = false;
    _refreshFailure = nullptr;
    _refreshRefused = false;
    _refreshed.reset();
    _refreshedConfigId.clear();
    if (_client) _client->SetAccessToken("");
    if (_refreshing) _refreshing->Cancel();
    _refreshing.reset();
}

}  // namespace rz::app
