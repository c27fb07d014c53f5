#pragma once

// A fresh home with the store, the shell's toolkits, the application view model (restart recorded,
// tips recorded by a main window) and the shared-client services, for the tests of the shared
// clients, configuration items, switcher, icon selector and signed-in user.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/AppToolkit.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/NavigationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/ShellWindow.h"
#include "app/TipRecordingWindow.h"
#include "app/startup/SharedClientsDependencies.h"
#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "support/TempHome.h"
#include "ui-kit/Kernel.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"

namespace rz::app::test {
// Shared by the area's tests (StartupPageTestSupport.cpp).
QApplication& EnsureApplication();
std::filesystem::path SourceAssets();
}

namespace rz::app::sharedtest {

using TipWindow = test::TipRecordingWindow;

inline QString Text(StringNames key) { return ResourceToolkit::Text(key); }

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Opens the switcher's flyout as the user does, with a click on its title-bar button (the flyout is
// made by that first click); gives the flyout once it stands open, or null.
inline QObject* OpenSwitcherFlyout(QQuickItem* switcher) {
    auto* button = switcher ? switcher->findChild<QQuickItem*>("ConfigSwitcherButton") : nullptr;
    if (!button || !button->window() || !WaitUntil([&] { return button->isEnabled() && button->isVisible(); }))
        return nullptr;
    QTest::mouseClick(button->window(), Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QObject* flyout = nullptr;
    WaitUntil([&] {
        flyout = switcher->property("flyout").value<QObject*>();
        return flyout && flyout->property("opened").toBool();
    });
    return flyout && flyout->property("opened").toBool() ? flyout : nullptr;
}

template <class T>
T Await(QCoro::Task<T> task) {
    return QCoro::waitFor(task);
}
inline void Await(QCoro::Task<> task) { QCoro::waitFor(task); }
// Runs the task to its end and gives its failure (none when it succeeded).
template <class T>
std::exception_ptr AwaitFailure(QCoro::Task<T> task) {
    std::exception_ptr failure;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    QCoro::waitFor(run());
    return failure;
}
template <class E>
bool IsFailure(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

class SharedClientsFixture {
public:
    SharedClientsFixture() {
        rz::app::test::EnsureApplication();
        kit::KernelBuilder builder;
        rz::test::AddAppToolkits(builder, rz::app::test::SourceAssets())
            .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
            .AddSingleton<AppViewModel>()
            .AddSingleton<NavigationViewModel>();
        GlobalDependencies::AddShellInterfaces(builder);
        AddSharedClientServices(builder);
        _kernel = builder.Build();
        kit::ShareDependencies::SetKernel(_kernel);
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
        _store = _kernel->GetRequiredService<data::CoreDataService>();
        _store->InitializeAsync(AppViewModel::DatabasePath());
        _app = _kernel->GetRequiredService<AppViewModel>();
        auto& hooks = _app->Hooks();
        hooks.ReleaseInstanceKey = [this] { Events.push_back("release"); };
        hooks.ReclaimInstanceKey = [this] { return true; };
        hooks.StartNewProcess = [this] {
            Events.push_back("start");
            return true;
        };
        hooks.ExitApplication = [this](int code) { Events.push_back("exit:" + std::to_string(code)); };
        hooks.TestConnection = [](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> { co_return true; };
        _window = std::make_unique<TipWindow>(WindowKind::Main, _app.get());
        RegisterSharedClientViewModels(*_kernel);
    }
    ~SharedClientsFixture() {
        // Queued work of the tests (tips, token write-backs) runs before the container goes. A
        // coroutine resumed from the queue (a connection test's waiters) queues its next step: a
        // step left queued would resume in the next test, into this container's freed services.
        rz::test::DrainEvents();
        _window.reset();
        _app.reset();
        _store.reset();
        kit::ShareDependencies::SetKernel(nullptr);
        _kernel.reset();
    }

    kit::Kernel& Kernel() { return *_kernel; }
    AppViewModel& App() { return *_app; }
    data::CoreDataService& Store() { return *_store; }
    TipWindow& Window() { return *_window; }
    template <class T>
    std::shared_ptr<T> Get() {
        return _kernel->GetRequiredService<T>();
    }

    void StoreConfig(const ConnectorConfig& config) { _store->AddOrUpdateConnectorConfigAsync(config); }
    std::optional<ConnectorConfig> Stored(const std::string& id) { return _store->GetConnectorConfigByIdAsync(id); }
    // Stores the configuration and makes it the open one.
    void Open(const ConnectorConfig& config) {
        StoreConfig(config);
        OpenStored(config.Id.value_or(""));
    }
    void OpenStored(const std::string& id) {
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, id);
        bool ok = Await(_app->ReloadConfigAsync(id));
        if (!ok) throw std::runtime_error("configuration " + id + " is not stored");
    }

    std::vector<std::string> Events;

private:
    rz::test::TempHome _home;
    std::shared_ptr<kit::Kernel> _kernel;
    std::shared_ptr<data::CoreDataService> _store;
    std::shared_ptr<AppViewModel> _app;
    std::unique_ptr<TipWindow> _window;
};

inline ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

inline std::string EmbyDetail(const std::string& host, int port, const std::string& token,
                              const std::string& userName = "alice", const std::string& password = "pw",
                              const std::string& name = "Home Emby") {
    EmbyConnectorConfig c;
    c.Name = name;
    c.UserName = userName;
    c.UserId = "u1";
    c.Host = host;
    c.Port = port;
    c.Path = "";
    c.Password = password;
    c.AccessToken = token;
    return json::Write(c);
}

inline std::string JellyfinDetail(const std::string& host, int port, const std::string& token,
                                  std::optional<json::DateTimeOffset> tokenTime, const std::string& password = "pw") {
    JellyfinConnectorConfig c;
    c.Name = "Home Jellyfin";
    c.UserName = "bob";
    c.UserId = json::Guid::Parse("0123abcd-0000-4000-8000-00000000beef");
    c.Host = host;
    c.Port = port;
    c.Path = "";
    c.Password = password;
    c.AccessToken = token;
    c.LastTokenTime = tokenTime;
    return json::Write(c);
}

}  // namespace rz::app::sharedtest
