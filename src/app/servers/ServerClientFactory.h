#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <qcoro/qcorotask.h>

#include <spdlog/spdlog.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/common/FailureText.h"
#include "app/common/IAppShell.h"
#include "app/common/PendingMarker.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/servers/ConfigWriteBack.h"
#include "app/servers/ServerClientIdentity.h"
#include "core/CancelToken.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The shared client of one media-server kind for the open configuration: created on first use from
// the configuration's settings (Settings, read from its DetailJson), checked by the kind's connection
// step, handed to every page, connector and resolver until Clear. A token the client obtains later is
// written back into the configuration the client was made for, whatever configuration is open by
// then. Lives on the UI thread.
template <class Client, class SettingsRecord>
class ServerClientFactory {
public:
    virtual ~ServerClientFactory() = default;

    // The shared client, or none when the connection step or the window's connection test failed or
    // the configuration needs signing in again (then a tip says why, LastFailure keeps it, and the
    // next call tries again). Waits for a pending connection test first. Fails with
    // core::OperationCanceled when Clear runs meanwhile, and with the error when the client cannot be
    // built from the settings.
    QCoro::Task<std::shared_ptr<Client>> GetOrCreateClientAsync();

    // Forgets the client and settings; a waiting creation ends with core::OperationCanceled.
    void Clear() {
        _config.reset();
        _lastFailure = nullptr;
        _client.reset();
        _creation.reset();
        Forget();
        if (_marker) _marker->Cancel();
        _marker.reset();
    }

    // Why the last creation gave no client (none after a success).
    std::exception_ptr LastFailure() const { return _lastFailure; }
    // The settings read at the last creation.
    const std::optional<SettingsRecord>& Settings() const { return _config; }
    // Replaces the identity sent to the server (tests).
    void SetIdentity(ServerClientIdentity identity) { _identity = std::move(identity); }

protected:
    // One attempt to create the client, for one configuration.
    struct Creation {
        std::string ConfigId;
        std::shared_ptr<PendingMarker> Marker;
        // Set while the creation's own sign-in runs: that token is stored by the creation itself.
        std::atomic<bool> FirstSignIn = false;
    };

    ServerClientFactory(kit::Kernel& kernel, const char* serverName) : _kernel(kernel), _serverName(serverName) {}

    // Builds the client from Settings() on the UI thread. SignInRequiredError ends the creation with
    // a tip; any other failure passes to the caller.
    virtual std::shared_ptr<Client> Build(const std::shared_ptr<Creation>& creation) = 0;
    // The connection step (a ping, a sign-in); fails when the server cannot be used.
    virtual QCoro::Task<> ConnectAsync(std::shared_ptr<Client> client, std::shared_ptr<Creation> creation) = 0;
    // Drops what the kind keeps of a creation (at the start of one and on Clear).
    virtual void Forget() {}
    // Whether the connection step may run beside the window's connection test, against the address
    // chosen when the creation starts: it then counts when the test keeps that address. Only a step
    // that changes nothing (a ping) may.
    virtual bool ConnectsBesideTheTest() const { return false; }
    // The address Build makes the client for now (the selected line's or the configuration's).
    virtual std::string ServerAddress() const { return {}; }

    IAppShell& Shell() const { return *_kernel.template GetRequiredService<IAppShell>(); }
    const ServerClientIdentity& Identity() {
        if (!_identity) _identity = ServerClientIdentity::Current();
        return *_identity;
    }
    // The identity without keeping it.
    ServerClientIdentity CurrentIdentity() const { return _identity ? *_identity : ServerClientIdentity::Current(); }
    bool IsCurrent(const std::shared_ptr<Creation>& creation) const { return _creation == creation; }
    // Ends a creation that Clear overtook.
    [[noreturn]] static void Abandon(const std::shared_ptr<Creation>& creation) {
        creation->Marker->Cancel();
        throw core::OperationCanceled();
    }
    // Stores the change of the settings into the configuration of the creation, detached from the
    // caller: a failure is only logged.
    void WriteBackDetached(const std::shared_ptr<Creation>& creation, std::function<void(SettingsRecord&)> change,
                           const char* failureMessage) {
        StartWriteBack(_kernel.template GetRequiredService<data::CoreDataService>(), creation->ConfigId,
                       std::move(change), failureMessage);
    }
    // Stores the change and waits for it; fails with the store's error.
    QCoro::Task<> WriteBackAsync(const std::shared_ptr<Creation>& creation, std::function<void(SettingsRecord&)> change) {
        auto store = _kernel.template GetRequiredService<data::CoreDataService>();
        auto save = [store, configId = creation->ConfigId, change = std::move(change)] {
            WriteBackSettings(*store, configId, change);
        };
        co_await kit::background(ConfigWriteBackLane(), save);
    }
    // Runs the action on the UI thread with the creation, while it is still alive.
    static void PostToUiThread(const std::weak_ptr<Creation>& creation,
                               std::function<void(const std::shared_ptr<Creation>&)> action) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [creation, action = std::move(action)] {
                if (auto c = creation.lock()) action(c);
            },
            Qt::QueuedConnection);
    }

    kit::Kernel& _kernel;
    std::optional<SettingsRecord> _config;
    std::shared_ptr<Client> _client;

private:
    // How a connection step ended: its failure, none when it passed.
    struct Connected {
        std::exception_ptr Failure;
    };
    QCoro::Task<Connected> TryConnectAsync(std::shared_ptr<Client> client, std::shared_ptr<Creation> creation) {
        try {
            auto connect = ConnectAsync(client, creation);
            co_await connect;
        } catch (...) {
            co_return Connected{std::current_exception()};
        }
        co_return Connected{};
    }

    void ShowFailure(const std::exception_ptr& failure) {
        // Not awaited: the caller gets its answer at once.
        auto tip = Shell().ShowTipAsync(FailureText(failure), kit::InfoType::Error);
        (void)tip;
    }

    const char* _serverName;
    std::optional<ServerClientIdentity> _identity;
    std::shared_ptr<PendingMarker> _marker;
    std::shared_ptr<Creation> _creation;
    std::exception_ptr _lastFailure;
};

template <class Client, class SettingsRecord>
QCoro::Task<std::shared_ptr<Client>> ServerClientFactory<Client, SettingsRecord>::GetOrCreateClientAsync() {
    if (_marker && !_marker->IsCompleted()) {
        auto marker = _marker;
        co_await marker->Wait();  // OperationCanceled when Clear ran
    }
    if (_client) {
        // A copy: GCC 12 moves from a member named in co_return, which would drop the shared client.
        auto client = _client;
        co_return client;
    }

    auto shell = _kernel.template GetRequiredService<IAppShell>();
    if (!shell->Config()) throw std::logic_error("No configuration is open.");
    auto creation = std::make_shared<Creation>();
    creation->ConfigId = shell->Config()->Id.value_or("");
    creation->Marker = PendingMarker::Create();
    _marker = creation->Marker;
    _creation = creation;
    Forget();

    // The window's connection test chooses the line: the client is built against its choice, and a
    // failed test is reported by the window, not asked again. A connection step that may runs beside
    // the test against the line selected now, and counts when the test keeps it.
    std::shared_ptr<Client> client;
    std::exception_ptr failure;
    bool connected = false;
    if (shell->IsConnectionTestPending()) {
        std::shared_ptr<Client> early;
        std::string earlyServer;
        std::optional<QCoro::Task<Connected>> earlyConnect;
        if (ConnectsBesideTheTest()) {
            try {
                _config = json::Read<SettingsRecord>(shell->Config()->DetailJson.value_or(""), json::AppContract);
                earlyServer = ServerAddress();
                early = Build(creation);
            } catch (...) {
                early.reset();  // the creation after the test meets the failure and reports it
            }
            if (early) earlyConnect.emplace(TryConnectAsync(early, creation));
        }
        co_await shell->WaitForConnectionTestAsync();
        if (!IsCurrent(creation)) Abandon(creation);
        // A connection step left running ends on its own (a task dropped unfinished frees itself).
        if (auto tested = shell->TakeConnectionFailure()) {
            _lastFailure = tested;
            creation->Marker->Complete(false);
            co_return std::shared_ptr<Client>();
        }
        if (earlyConnect && ServerAddress() == earlyServer) {
            auto& connect = *earlyConnect;
            Connected outcome = co_await connect;
            failure = outcome.Failure;
            if (!IsCurrent(creation)) Abandon(creation);
            client = early;
            connected = true;
        }
    }

    if (!connected) {
        try {
            _config = json::Read<SettingsRecord>(shell->Config()->DetailJson.value_or(""), json::AppContract);
            client = Build(creation);
        } catch (const SignInRequiredError& error) {
            // A configuration the user must sign in to again: said once, like a failed connection.
            core::LogException(spdlog::level::err, error,
                               "The " + std::string(_serverName) + " client cannot be created.");
            failure = std::current_exception();
        } catch (...) {
            // The settings or the address cannot make a client: nothing waits for this creation any more.
            creation->Marker->Complete(false);
            if (_marker == creation->Marker) _marker.reset();
            throw;
        }
    }

    if (!failure || connected) {
        try {
            if (failure) std::rethrow_exception(failure);
            if (!connected) {
                auto connect = ConnectAsync(client, creation);
                co_await connect;
            }
        } catch (const core::OperationCanceled&) {
            Abandon(creation);
        } catch (const std::exception& error) {
            creation->FirstSignIn = false;
            core::LogException(spdlog::level::err, error, "Test " + std::string(_serverName) + " connection failed.");
            failure = std::current_exception();
        }
    }

    // Cleared meanwhile: the client belongs to settings that are gone.
    if (!IsCurrent(creation)) Abandon(creation);
    if (!failure) {
        _client = client;
        _lastFailure = nullptr;
        creation->Marker->Complete(true);
        co_return client;
    }
    _lastFailure = failure;
    ShowFailure(failure);
    creation->Marker->Complete(false);
    co_return std::shared_ptr<Client>();
}

}  // namespace rz::app
