#include "app/servers/JellyfinClientFactory.h"

#include <QCoreApplication>

#include <spdlog/spdlog.h>

#include <atomic>

#include "app/shell/AppViewModel.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/servers/ConfigWriteBack.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

// One attempt to create the client, for one configuration.
struct JellyfinClientFactory::Creation {
    std::string ConfigId;
    std::shared_ptr<PendingMarker> Marker;
    // Set while the creation's own sign-in runs: that token is stored by the creation itself.
    std::atomic<bool> FirstSignIn = false;
};

JellyfinClientFactory::JellyfinClientFactory(kit::Kernel& kernel) : _kernel(kernel) {}
JellyfinClientFactory::~JellyfinClientFactory() = default;

const ServerClientIdentity& JellyfinClientFactory::Identity() {
    if (!_identity) _identity = ServerClientIdentity::Current();
    return *_identity;
}

QCoro::Task<std::shared_ptr<jellyfin::JellyfinClient>> JellyfinClientFactory::GetOrCreateClientAsync() {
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
    _authResult.reset();

    // The window's connection test chooses the line: the client is built against its choice, and a
    // failed test is reported by the window, not asked again.
    if (app->IsConnectionTestPending()) {
        co_await app->WaitForConnectionTestAsync();
        if (_creation != creation) {
            creation->Marker->Cancel();
            throw core::OperationCanceled();
        }
        if (auto tested = app->TakeConnectionFailure()) {
            _lastFailure = tested;
            creation->Marker->Complete(false);
            co_return std::shared_ptr<jellyfin::JellyfinClient>();
        }
    }

    std::shared_ptr<jellyfin::JellyfinClient> client;
    bool expired = true;
    std::exception_ptr failure;
    try {
        _config = json::Read<JellyfinConnectorConfig>(app->Config()->DetailJson.value_or(""), json::AppContract);
        if (!_config->UserId) throw SignInRequiredError("The Jellyfin configuration has no user id.");
        expired = _config->IsExpiredToken();
        const auto& id = Identity();
        jellyfin::JellyfinClientOptions options;
        options.ServerUrl = GetServer();
        while (!options.ServerUrl.empty() && options.ServerUrl.back() == '/') options.ServerUrl.pop_back();
        options.Identity = {id.ClientName, id.DeviceName, id.DeviceId, id.Version};
        options.Limits = SettingsToolkit::ApiLimits();
        if (!expired && _config->AccessToken && !_config->AccessToken->empty()) options.AccessToken = _config->AccessToken;
        options.UserName = _config->UserName.value_or("");
        options.Password = _config->Password.value_or("");
        // A later sign-in (after the server refused the token) runs on a request's thread: its token
        // goes to the UI thread, into this creation's configuration.
        std::weak_ptr<Creation> weakCreation = creation;
        options.SignedIn = [this, weakCreation](const jellyfin::AuthenticationResult& result) {
            auto c = weakCreation.lock();
            if (!c || c->FirstSignIn || !result.AccessToken || result.AccessToken->empty()) return;
            auto token = *result.AccessToken;
            auto time = json::DateTimeOffset::Now();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, weakCreation, token, time] {
                    if (auto c2 = weakCreation.lock()) OnSignedIn(c2, token, time);
                },
                Qt::QueuedConnection);
        };
        client = std::make_shared<jellyfin::JellyfinClient>(std::move(options));
    } catch (const SignInRequiredError& error) {
        core::LogException(spdlog::level::err, error, "The Jellyfin client cannot be created.");
        failure = std::current_exception();
        expired = false;
    } catch (...) {
        creation->Marker->Complete(false);
        if (_marker == creation->Marker) _marker.reset();
        throw;
    }

    if (expired) {
        try {
            creation->FirstSignIn = true;
            auto signIn = [client] { return client->SignIn(); };
            auto result = co_await kit::background(signIn);
            creation->FirstSignIn = false;
            if (_creation != creation) {
                creation->Marker->Cancel();
                throw core::OperationCanceled();
            }
            _authResult = std::make_unique<jellyfin::AuthenticationResult>(result);
            if (!result.AccessToken || result.AccessToken->empty()) {
                throw std::runtime_error("The Jellyfin server answered the sign-in without an access token.");
            } else {
                auto token = *result.AccessToken;
                auto time = json::DateTimeOffset::Now();
                _config->AccessToken = token;
                _config->LastTokenTime = time;
                auto store = _kernel.GetRequiredService<data::CoreDataService>();
                auto configId = creation->ConfigId;
                auto save = [store, configId, token, time] {
                    std::function<void(JellyfinConnectorConfig&)> change = [&](JellyfinConnectorConfig& s) {
                        s.AccessToken = token;
                        s.LastTokenTime = time;
                    };
                    WriteBackSettings(*store, configId, change);
                };
                co_await kit::background(save);
            }
        } catch (const core::OperationCanceled&) {
            throw;
        } catch (const std::exception& error) {
            creation->FirstSignIn = false;
            core::LogException(spdlog::level::err, error, "Test Jellyfin connection failed.");
            failure = std::current_exception();
        }
    }

    if (_creation != creation) {
        creation->Marker->Cancel();
        throw core::OperationCanceled();
    }
    if (!failure) {
        _client = client;
        _lastFailure = nullptr;
        creation->Marker->Complete(true);
        co_return client;
    }
    _lastFailure = failure;
    ShowFailure(failure);
    creation->Marker->Complete(false);
    co_return std::shared_ptr<jellyfin::JellyfinClient>();
}

QCoro::Task<JellyfinConnection> JellyfinClientFactory::GetConnectionAsync() {
    JellyfinConnection connection;
    connection.Client = co_await GetOrCreateClientAsync();
    co_return connection;
}

void JellyfinClientFactory::OnSignedIn(const std::shared_ptr<Creation>& creation, const std::string& token,
                                       json::DateTimeOffset time) {
    if (_creation == creation && _config) {
        _config->AccessToken = token;
        _config->LastTokenTime = time;
    }
    auto store = _kernel.GetRequiredService<data::CoreDataService>();
    auto configId = creation->ConfigId;
    auto save = [store, configId, token, time] {
        try {
            std::function<void(JellyfinConnectorConfig&)> change = [&](JellyfinConnectorConfig& s) {
                s.AccessToken = token;
                s.LastTokenTime = time;
            };
            WriteBackSettings(*store, configId, change);
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Saving the new Jellyfin token failed.");
        }
    };
    kit::BackgroundPool().start(save);
}

std::string JellyfinClientFactory::GetServer() const {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    if (const auto& line = app->SelectedBackupLine()) return line->GetServer(false);
    return _config ? _config->GetServer() : std::string();
}

std::string JellyfinClientFactory::GetAccessToken() const {
    if (_authResult && _authResult->AccessToken && !_authResult->AccessToken->empty()) return *_authResult->AccessToken;
    if (_client)
        if (auto token = _client->AccessToken(); token && !token->empty()) return *token;
    return _config ? _config->AccessToken.value_or("") : std::string();
}

void JellyfinClientFactory::Clear() {
    _config.reset();
    _lastFailure = nullptr;
    _client.reset();
    _authResult.reset();
    _creation.reset();
    if (_marker) _marker->Cancel();
    _marker.reset();
}

void JellyfinClientFactory::ShowFailure(const std::exception_ptr& failure) {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    auto tip = app->ShowTipAsync(FailureText(failure), kit::InfoType::Error);
    (void)tip;
}

}  // namespace rz::app
