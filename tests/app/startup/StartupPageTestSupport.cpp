/*
 * Builds the surroundings a startup page test runs in and takes them down in an order the objects
 * survive. The fixture's constructor makes the application, fills a container, publishes its
 * kernel through ShareDependencies and then takes the store, the application view model and the
 * page from it; the restart hooks write into Events instead of touching a process.
 * StartupWindowUnderTest puts a real window over that kernel, so it has to go before the fixture
 * does. DestroyServices is the one teardown path, shared by the destructor and the test that holds
 * a write back.
 */
#include "StartupPageTestSupport.h"

#include <QDeadlineTimer>
#include <QQuickWindow>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <future>

#include "app/shell/GlobalDependencies.h"
#include "app/common/AppToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/App.h"
#include "app/startup/StartupDependencies.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"

namespace rz::app::test {

std::filesystem::path SourceAssets() {
    return std::filesystem::path(RZ_SOURCE_ASSETS);
}

QApplication& EnsureApplication() {
    // The first call makes the application and later calls return the same one. Nothing here
    // deletes it, so it outlives every fixture.
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RZ_OFFSCREEN_SCREEN);
        qputenv("RZ_ASSETS", QByteArray::fromStdString(SourceAssets().string()));
        // QApplication keeps references to argc and argv, so both need static storage to live as
        // long as it does.
        static int argc = 1;
        static char name[] = "rz_app_startup_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

StartupFixture::StartupFixture(const std::string& language, const std::function<void(kit::KernelBuilder&)>& extra) {
    EnsureApplication();
    kit::KernelBuilder builder;
    rz::test::AddAppToolkits(builder, SourceAssets())
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<AppViewModel>();
    GlobalDependencies::AddShellInterfaces(builder);
    AddStartupServices(builder);
    // Runs last before Build, so a test's registrations come after the default ones.
    if (extra) extra(builder);
    _kernel = builder.Build();
    kit::ShareDependencies::SetKernel(_kernel);
    // Screenshots in another language: RZ_STARTUP_SHOTS_LANGUAGE (e.g. "zh-CN") replaces the test's.
    const auto shots = qEnvironmentVariable("RZ_STARTUP_SHOTS_LANGUAGE").toStdString();
    // Written before the view models are resolved, so what they read while being made already
    // finds the chosen language.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, shots.empty() ? language : shots);
    _store = _kernel->GetRequiredService<data::CoreDataService>();
    _store->InitializeAsync(AppViewModel::DatabasePath());
    _app = _kernel->GetRequiredService<AppViewModel>();
    auto& hooks = _app->Hooks();
    hooks.ReleaseInstanceKey = [this] { Events.push_back("release"); };
    hooks.ReclaimInstanceKey = [this] {
        Events.push_back("reclaim");
        return true;
    };
    hooks.StartNewProcess = [this] {
        Events.push_back("start");
        // Read through `this` at each call, so a test can set StartSucceeds to false after
        // construction to play a failed restart.
        return StartSucceeds;
    };
    hooks.ExitApplication = [this](int code) { Events.push_back("exit:" + std::to_string(code)); };
    _windows = std::make_unique<FakeWindowFactory>(*_app);
    _app->SetWindowFactory(_windows.get());
    _window = std::make_unique<RecordingWindow>(WindowKind::Startup, _app.get());
    _page = _kernel->GetRequiredService<StartupPageViewModel>();
}

StartupFixture::~StartupFixture() {
    // What the test left running reaches the services: it ends before they go.
    rz::test::DrainEvents();
    DestroyServices();
}

void StartupFixture::DestroyServices() {
    // Lets the destructor run after an explicit call: with _kernel already null it returns before
    // touching the released members.
    if (!_kernel) return;
    _window.reset();
    _app->SetWindowFactory(nullptr);
    // The view model has to drop its pointers while the factory's windows still exist, hence
    // before _windows is reset.
    for (const auto& window : _windows->Created) _app->RemoveWindow(window.get());
    _windows.reset();
    _page.reset();
    _app.reset();
    _store.reset();
    kit::ShareDependencies::SetKernel(nullptr);
    _kernel.reset();
}

bool StartupFixture::DestroyServicesWhileAWriteWaits(const std::function<void()>& start,
                                                     const std::function<void()>& release) {
    SQLite::Database lock(AppViewModel::DatabasePath().string(), SQLite::OPEN_READWRITE);
    // IMMEDIATE takes SQLite's write lock now, not at the first write, so the lock is held before
    // `start` runs.
    lock.exec("BEGIN IMMEDIATE");
    start();
    // The store answers one call at a time: a read that does not come back in time waits behind a
    // held write. Events run meanwhile; none takes a caller past its write.
    auto store = _store;
    std::vector<std::future<void>> probes;
    auto writing = [&] {
        auto probe = std::async(std::launch::async, [store] { store->GetConnectorConfigsAsync(); });
        const bool waits = probe.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready;
        // The future of std::async blocks in its destructor until its task ends. Keeping it in
        // `probes` avoids waiting here for a read that is stuck behind the held write.
        probes.push_back(std::move(probe));
        return waits;
    };
    QDeadlineTimer deadline(20000);
    bool waits = false;
    while (!(waits = writing()) && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    release();
    DestroyServices();
    // The lock goes before the probes are joined, since a waiting probe cannot end until the write
    // ahead of it does.
    lock.exec("ROLLBACK");
    for (auto& probe : probes) probe.get();
    return waits;
}

void StartupFixture::InitializePage() { QCoro::waitFor(_page->InitializeAsync()); }

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

QString Text(StringNames key) { return ResourceToolkit::Text(key); }

StartupWindowUnderTest::StartupWindowUnderTest(StartupFixture& f) {
    RegisterStartupViewModels(f.Kernel());
    InitializeAppModule(_engine);
    _factory = std::make_unique<QmlWindowFactory>(_engine, f.Kernel());
    // Another window type casts to null; Shell() and Window() then return null too.
    _shell.reset(dynamic_cast<StartupWindow*>(_factory->CreateStartupWindow()));
    if (!_shell) return;
    _shell->Activate();
    // Under a window manager the window is framed after it shows and fitted again then: a user meets
    // it once it stands (a click before would go to the layout it leaves).
    if (auto* window = _shell->Window(); window && qEnvironmentVariableIsSet("RZ_WINDOW_MANAGER")) {
        if (QTest::qWaitForWindowExposed(window, 10000))
            (void)QTest::qWaitFor([&] { return !window->frameMargins().isNull(); }, 10000);
        rz::test::WaitLaidOut(*window);
    }
}

StartupWindowUnderTest::~StartupWindowUnderTest() {
    _shell.reset();
    // What the window's items handed to deleteLater goes while the engine lives.
    rz::test::DrainEvents();
    UnregisterStartupViewModels();
}

QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    // Depth first, so names that several forms share need the form itself as the root.
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

}  // namespace rz::app::test
