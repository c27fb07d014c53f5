/*
 * Builds the surroundings of a settings test in one process: a Qt application, a kernel of
 * services, a store, a window that records tips and the settings page view model. The fixture
 * makes the application first, then Build wires the rest, and TearDown takes it apart in an order
 * that respects who points at whom. Restart chains the two over the same home, so only what was
 * written there carries over. The free functions pump the Qt event loop by hand between checks.
 */
#include "SettingsTestSupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <qcoro/qcorotask.h>

#include "app/common/AppToolkit.h"
#include "app/common/BiliAccount.h"
#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/settings/SettingsDependencies.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/startup/BiliSignInViewModel.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"

namespace rz::app::test {

// The condition is tested before the clock, so one that already holds returns true without running
// a single event.
bool WaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void Settle() {
    // Handling an event can post another, hence several rounds; a round ends early when nothing is
    // pending.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QQuickItem* FindItem(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (auto* child : item->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

QApplication& EnsureApplication() {
    static QApplication* app = [] {
        // The platform plugin is chosen while QApplication is constructed, so the variable must be
        // set first; a value from outside wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RZ_OFFSCREEN_SCREEN);
        qputenv("RZ_ASSETS", RZ_SOURCE_ASSETS);
        // QApplication keeps references to argc and argv, so they must live as long as it does,
        // hence static.
        static int argc = 1;
        static char name[] = "rz_app_settings_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

SettingsFixture::SettingsFixture(const std::string& language) : _language(language) {
    EnsureApplication();
    Build(true);
}

SettingsFixture::~SettingsFixture() { TearDown(); }

void SettingsFixture::Build(bool writeLanguage) {
    kit::KernelBuilder builder;
    rz::test::AddAppToolkits(builder, std::filesystem::path(RZ_SOURCE_ASSETS))
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<AppViewModel>()
        .AddSingleton<IAppShell>(
            [](kit::Kernel& k) -> std::shared_ptr<IAppShell> { return k.GetRequiredService<AppViewModel>(); })
        .AddSingleton<ConfigSwitcherViewModel>()
        .AddSingleton<BiliAccount>([](kit::Kernel&) { return BiliAccount::Create(); })
        .AddSingleton<BiliStartupViewModel>();
    AddSettingsServices(builder);
    _kernel = builder.Build();
    kit::ShareDependencies::SetKernel(_kernel);
    // Runs once the shared kernel is set.
    RegisteredSourceKinds();
    // Before anything reads a text: the texts keep the language they were first read in.
    if (writeLanguage) SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, _language);
    _store = _kernel->GetRequiredService<data::CoreDataService>();
    _store->InitializeAsync(AppViewModel::DatabasePath());
    _app = _kernel->GetRequiredService<AppViewModel>();
    _window = std::make_unique<TipRecordingWindow>(WindowKind::Main, _app.get());
    _page = _kernel->GetRequiredService<SettingsPageViewModel>();
}

// The window holds a bare pointer to the application view model, so it goes first; the kernel goes
// last, after the shared pointer to it is cleared.
void SettingsFixture::TearDown() {
    rz::test::DrainEvents();
    _window.reset();
    _page.reset();
    _app.reset();
    _store.reset();
    kit::ShareDependencies::SetKernel(nullptr);
    _kernel.reset();
}

void SettingsFixture::Restart() {
    TearDown();
    // False leaves the language setting alone, so the rebuilt program reads what the home holds.
    // References taken from the accessors before a restart must be fetched again.
    Build(false);
}

void SettingsFixture::Open(const ConnectorConfig& config) {
    _store->AddOrUpdateConnectorConfigAsync(config);
    // waitFor runs a nested event loop until the reload ends; a false result throws, so a test
    // can't go on without its configuration.
    if (!QCoro::waitFor(_app->ReloadConfigAsync(config.Id.value_or(""))))
        throw std::runtime_error("The configuration did not open.");
}

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

}  // namespace rz::app::test
