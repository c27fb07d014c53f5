/*
 * Builds what a shell test runs in: one QApplication for the whole process and, per fixture, a
 * service container, fake windows and hooks that stand in for the process. The constructor
 * registers services, builds the container, then takes the view model from it and attaches windows
 * and hooks. Configurations stored through the fixture go to the database path the view model
 * names, so a test can open them by id.
 */
#include "ShellTestSupport.h"

#include <QByteArray>

#include "app/shell/GlobalDependencies.h"
#include "app/common/AppToolkit.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/NotificationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"

namespace rz::app::test {

QApplication& EnsureApplication() {
    // The static initialiser runs once, and the environment is set before QApplication is
    // constructed because Qt picks its platform plugin there.
    static QApplication* app = [] {
        // Under a window manager (tests/support/with-openbox), and on the OpenGL road, the windows go
        // to the X display.
        if (!qEnvironmentVariableIsSet("RZ_WINDOW_MANAGER") && qgetenv("QSG_RHI_BACKEND") != "opengl")
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("RZ_ASSETS", RZ_SOURCE_ASSETS);
        // QApplication refers to argc and argv for its whole life, so they are static and outlive
        // this lambda.
        static int argc = 1;
        static char name[] = "rz_app_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

ShellFixture::ShellFixture(PlayerSetup setup, const std::function<void(kit::KernelBuilder&)>& more) {
    EnsureApplication();
    kit::KernelBuilder builder;
    rz::test::AddAppToolkits(builder, std::filesystem::path(RZ_SOURCE_ASSETS))
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<AppViewModel>()
        .AddSingleton<NavigationViewModel>()
        .AddSingleton<INotificationViewModel, NotificationViewModel>();
    GlobalDependencies::AddShellInterfaces(builder);
    GlobalDependencies::AddPlayers(builder, std::move(setup));
    if (more) more(builder);
    _kernel = builder.Build();
    kit::ShareDependencies::SetKernel(_kernel);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
    _app = _kernel->GetRequiredService<AppViewModel>();
    _windows = std::make_unique<FakeWindowFactory>(*_app);
    _app->SetWindowFactory(_windows.get());
    auto& hooks = _app->Hooks();
    hooks.ReleaseInstanceKey = [this] { Events.push_back("release"); };
    hooks.ReclaimInstanceKey = [this] {
        Events.push_back("reclaim");
        return true;
    };
    // StartSucceeds is read at each call, so a test can set it to false after construction to play
    // a failed start.
    hooks.StartNewProcess = [this] {
        Events.push_back("start");
        return StartSucceeds;
    };
    hooks.ExitApplication = [this](int code) { Events.push_back("exit:" + std::to_string(code)); };
    hooks.ShowFatalError = [this](const QString& message) {
        Events.push_back("fatal");
        FatalMessage = message;
    };
    hooks.TestConnection = [](ConnectorConfig, std::optional<BackupLine>) -> QCoro::Task<bool> { co_return true; };
}

ShellFixture::~ShellFixture() {
    // Pending events run while the view model and the container still exist; drained later, they
    // could reach destroyed services.
    rz::test::DrainEvents();
    _windows->Created.clear();
    _app.reset();
    kit::ShareDependencies::SetKernel(nullptr);
    _kernel.reset();
}

void ShellFixture::StoreConfig(const ConnectorConfig& config) {
    auto store = _kernel->GetRequiredService<data::CoreDataService>();
    store->InitializeAsync(AppViewModel::DatabasePath());
    store->AddOrUpdateConnectorConfigAsync(config);
}

// The detail text is stored as given, without parsing, so a test can also store a broken record
// such as {"Name":.
ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

}  // namespace rz::app::test
