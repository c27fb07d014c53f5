#include "app/servers/EmbyClientFactory.h"

#include <QVariantList>

#include <spdlog/spdlog.h>

#include "app/shell/AppViewModel.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/servers/ConfigWriteBack.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/SystemServiceApi.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

// One attempt to create the client, for one configuration.
struct EmbyClientFactory::Creation {
    std::string ConfigId;
    std::shared_ptr<PendingMarker> Marker;
};

EmbyClientFactory::EmbyClientFactory(kit::Kernel& kernel) : _kernel(kernel) {}

const ServerClientIdentity& EmbyClientFactory::Identity() {
    if (!_identity) _identity = ServerClientIdentity::Current();
    return *_identity;
}

QCoro::Task<std::shared_ptr<emby::ApiClient>> EmbyClientFactory::GetOrCreateClientAsync() {
    if (_marker && !_marker->IsCompleted()) {
        auto marker = _marker;
        co_await marker->Wait();  // OperationCanceled when Clear ran
    }
    if (_client) co_return _client;

    auto app = _kernel.GetRequiredService<AppViewModel>();
    if (!app->Config()) throw std::logic_error("No configuration is open.");
    auto creation = std::make_shared<Creation>();
    creation->ConfigId = app->Config()->Id.value_or("");
    creation->Marker = PendingMarker::Create();
    _marker = creation->Marker;
    _creation = creation;

    // The window's connection test chooses the line: the client is built against its choice, and a
    // failed test is reported by the window, not asked again.
    std::exception_ptr failure;
    if (app->IsConnectionTestPending()) {
        co_await app->WaitForConnectionTestAsync();
        if (_creation != creation) {
            creation->Marker->Cancel();
            throw core::OperationCanceled();
        }
        if (auto tested = app->TakeConnectionFailure()) {
            _lastFailure = tested;
            creation->Marker->Complete(false);
            co_return std::shared_ptr<emby::ApiClient>();
        }
    }

    std::shared_ptr<emby::ApiClient> client;
    std::shared_ptr<emby::EmbyPasswordAuthenticator> authenticator;
    try {
        _config = json::Read<EmbyConnectorConfig>(app->Config()->DetailJson.value_or(""), json::AppContract);
        if (core::Trim(_config->UserId.value_or("")).empty())
            throw SignInRequiredError("The Emby configuration has no user id.");
        const auto& id = Identity();
        emby::EmbyAuthInfo authInfo(emby::ApiClient::UrlEncode(_config->UserId.value_or("")), id.ClientName,
                                    id.EscapedDeviceName(), id.DeviceId, id.Version);
        authenticator = std::make_shared<emby::EmbyPasswordAuthenticator>(
            std::move(authInfo), _config->UserName.value_or(""), _config->Password.value_or(""));
        if (_config->AccessToken && !_config->AccessToken->empty()) authenticator->SetAccessToken(*_config->AccessToken);
        // Runs on the signing-in thread: the token goes to the UI thread, into this creation's configuration.
        std::weak_ptr<Creation> weakCreation = creation;
        authenticator->AddNewTokenReceived([this, weakCreation](emby::EmbyPasswordAuthenticator&, const std::string& token) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, weakCreation, token] {
                    if (auto c = weakCreation.lock()) OnNewToken(c, token);
                },
                Qt::QueuedConnection);
        });
        client = std::make_shared<emby::ApiClient>(GetServer(), authenticator, id.UserAgent(),
                                                   SettingsToolkit::ApiLimits());
    } catch (const SignInRequiredError& error) {
        // A configuration the user must sign in to again: said once, like a failed ping.
        core::LogException(spdlog::level::err, error, "The Emby client cannot be created.");
        failure = std::current_exception();
    } catch (...) {
        // The settings or the address cannot make a client: nothing waits for this creation any more.
        creation->Marker->Complete(false);
        if (_marker == creation->Marker) _marker.reset();
        throw;
    }

    if (!failure) {
        try {
            auto ping = [client] { return emby::SystemServiceApi(client).GetSystemPingAsync(); };
            auto response = co_await kit::background(ping);
            response.EnsureSuccess();
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Test Emby connection failed.");
            failure = std::current_exception();
        }
    }

    if (_creation != creation) {
        // Cleared meanwhile: the client belongs to settings that are gone.
        creation->Marker->Cancel();
        throw core::OperationCanceled();
    }
    if (!failure) {
        _client = client;
        _authenticator = authenticator;
        _lastFailure = nullptr;
        creation->Marker->Complete(true);
        co_return client;
    }
    _lastFailure = failure;
    ShowFailure(failure);
    creation->Marker->Complete(false);
    co_return std::shared_ptr<emby::ApiClient>();
}

QCoro::Task<EmbyConnection> EmbyClientFactory::GetConnectionAsync() {
    EmbyConnection connection;
    auto client = co_await GetOrCreateClientAsync();
    connection.Client = client;
    auto authenticator = client ? _authenticator : nullptr;
    auto stored = _config ? _config->AccessToken.value_or("") : std::string();
    connection.AccessToken = [authenticator, stored] {
        if (authenticator)
            if (auto token = authenticator->AccessToken()) return *token;
        return stored;
    };
    co_return connection;
}

void EmbyClientFactory::OnNewToken(const std::shared_ptr<Creation>& creation, const std::string& token) {
    if (_creation == creation && _config) _config->AccessToken = token;
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto configId = creation->ConfigId;
    auto save = [store, configId, token] {
        try {
            std::function<void(EmbyConnectorConfig&)> change = [&token](EmbyConnectorConfig& s) { s.AccessToken = token; };
            WriteBackSettings(*store, configId, change);
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Saving the new Emby token failed.");
        }
    };
    // Detached from the request that signed in; a failure is only logged.
    kit::BackgroundPool().start(save);
}

std::string EmbyClientFactory::GetServer() const {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    if (const auto& line = app->SelectedBackupLine()) return line->GetServer(true);
    return _config ? _config->GetServer() : std::string();
}

std::string EmbyClientFactory::GetAccessToken() const {
    if (_authenticator)
        if (auto token = _authenticator->AccessToken()) return *token;
    return _config ? _config->AccessToken.value_or("") : std::string();
}

std::string EmbyClientFactory::GetEmbyAuthorizeHeader() const {
    ServerClientIdentity id = _identity ? *_identity : ServerClientIdentity::Current();
    auto quoted = [](const std::string& value) { return "\"" + value + "\""; };
    std::string userId = _config ? _config->UserId.value_or("") : std::string();
    return "MediaBrowser Token=" + quoted(GetAccessToken()) + ", UserId=" + quoted(userId) +
           ", Client=" + quoted(id.ClientName) + ", Device=" + quoted(id.EscapedDeviceName()) +
           ", DeviceId=" + quoted(id.DeviceId) + ", Version=" + quoted(id.Version);
}

void EmbyClientFactory::Clear() {
    _config.reset();
    _lastFailure = nullptr;
    _client.reset();
    _authenticator.reset();
    _creation.reset();
    if (_marker) _marker->Cancel();
    _marker.reset();
}

void EmbyClientFactory::ShowFailure(const std::exception_ptr& failure) {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    // Not awaited: the caller gets its answer at once.
    auto tip = app->ShowTipAsync(FailureText(failure), kit::InfoType::Error);
    (void)tip;
}

}  // namespace rz::app
