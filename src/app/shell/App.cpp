#include "app/shell/App.h"

#include <spdlog/spdlog.h>

#include <QDesktopServices>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <chrono>
#include <stdexcept>
#include <string>

#include "app/common/AppIcon.h"
#include "app/common/CommonModule.h"
#include "app/common/GraphicsProbe.h"
#include "app/common/ResourceToolkit.h"
#include "app/files/FileFailure.h"
#include "app/files/FilesModule.h"
#include "app/library/LibraryModule.h"
#include "app/settings/SettingsModule.h"
#include "app/shell/AppTray.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/SelfCheck.h"
#include "app/shell/StartFailure.h"
#include "app/startup/StartupModule.h"
#include "core/CurlLibrary.h"
#include "core/EnumNames.h"
#include "core/HttpClient.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "mpv/MpvLibrary.h"
#include "platform/ExitWatchdog.h"
#include "platform/RestartLauncher.h"
#include "ui-kit/Background.h"
#include "ui-kit/IconPictures.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ShareDependencies.h"

void qml_register_types_RarezoRurozo_App();

namespace rz::app {

bool InstallQtTranslations(QCoreApplication& application, const std::string& language) {
    if (language.empty()) return false;
    auto translator = std::make_unique<QTranslator>(&application);
    QLocale locale(QString::fromStdString(language));
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

void InitializeAppModule(QQmlEngine& engine) {
    InitializeCommonModule(engine);
    InitializeStartupModule(engine);
    InitializeFilesModule(engine);
    InitializeSettingsModule(engine);
    InitializeLibraryModule(engine);
    static const bool registered = [] {
        qml_register_types_RarezoRurozo_App();
        return true;
    }();
    (void)registered;
}

QCoro::Task<bool> TestServerConnectionAsync(ConnectorConfig config, std::optional<BackupLine> line) {
    const auto& kind = SourceKinds::Shared().Get(config.Type);
    if (!kind.ServerAddress || !kind.LineAddress)
        throw std::invalid_argument("A configuration of " + std::string(core::EnumName(config.Type)) +
                                    " has no server.");
    std::string server =
        line ? kind.LineAddress(*line) : kind.ServerAddress(kind.ReadSettings(config.DetailJson.value_or("")));
    auto probe = [server]() -> bool {
        core::HttpClientOptions options;
        options.ConnectTimeout = std::chrono::seconds(5);
        options.TotalTimeout = std::chrono::seconds(10);
        options.FollowRedirects = true;
        auto client = core::HttpClient::Create(options);
        // A failure tells the caller why the server cannot be used.
        client->Get(server + "/System/Info/Public").EnsureSuccess();
        return true;
    };
    co_return co_await kit::background(probe);
}

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("RarezoRurozo"));
    setOrganizationName(QStringLiteral("RarezoRurozo"));
    setDesktopFileName(QStringLiteral("rarezorurozo"));
    // Every window without one of its own (dialogs included) shows the program's icon.
    setWindowIcon(AppIcon());
    setQuitOnLastWindowClosed(false);
    // Qt keeps its QML and shader caches inside our cache folder and would make it readable by all:
    // both roots are made here first, private to the user.
    (void)core::LocalFolder();
    (void)core::CacheFolder();
    kit::SetCommandErrorTip([](const std::exception& error) {
        // The log has the details; the tip says what happened in the user's words.
        auto kernel = GlobalDependencies::Kernel();
        auto task =
            kernel->GetRequiredService<AppViewModel>()->ShowTipAsync(UserFailureText(error), kit::InfoType::Error);
        (void)task;
    });
}

App::~App() {
    WaitForGraphicsProbe();
    _signals.reset();
    _trayMenu.reset();
    _windowFactory.reset();
    if (auto kernel = kit::ShareDependencies::GetKernel()) {
        auto app = kernel->GetRequiredService<AppViewModel>();
        for (auto* child : app->findChildren<QmlWindow*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    }
    _engine.reset();
    GlobalDependencies::Reset();
    kit::SetCommandErrorTip({});
}

bool App::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        OnUnhandledException(error);
    } catch (...) {
        OnUnhandledException(std::runtime_error("Unknown failure."));
    }
    return false;
}

void App::OnUnhandledException(const std::exception& error) {
    core::LogException(spdlog::level::err, error, "Unhandled exception occurred.");
}

void App::ShowWindowsInternal() {
    auto app = GlobalDependencies::Get<AppViewModel>();
    for (auto* window : app->Windows()) window->Activate();
}

void App::OnTrayExitItemClick() {
    auto app = GlobalDependencies::Get<AppViewModel>();
    app->SetExitFromTray(true);
    if (auto* main = app->MainWindow())
        main->Close();
    else
        exit(0);
}

void App::CreateTray() {
    auto app = GlobalDependencies::Get<AppViewModel>();
    // The usual case without a tray host is told before the icon is read, without an exception.
    if (!platform::TrayMenu::IsAvailable()) {
        spdlog::info("Running without a tray icon: no system tray host is running.");
        app->SetIsTraySupported(false);
        return;
    }
    try {
        _trayMenu = MakeAppTray(*_engine, {[] { ShowWindowsInternal(); }, [this] { OnTrayExitItemClick(); }});
        app->SetIsTraySupported(true);
    } catch (const std::exception& error) {
        spdlog::info("Running without a tray icon: {}", error.what());
        _trayMenu.reset();
        app->SetIsTraySupported(false);
    }
}

void App::FillHooks(AppViewModel& app) {
    auto& hooks = app.Hooks();
    hooks.ReleaseInstanceKey = [this] { _instance.Unregister(); };
    hooks.ReclaimInstanceKey = [this] {
        try {
            return _instance.FindOrRegister(Id);
        } catch (const std::exception& error) {
            core::LogException(spdlog::level::err, error, "Taking the single-instance key back failed.");
            return false;
        }
    };
    hooks.StartNewProcess = [] { return platform::RestartLauncher::StartNewInstance(); };
    hooks.ExitApplication = [](int code) {
        QMetaObject::invokeMethod(
            qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    };
    hooks.ShowFatalError = [](const QString& message) {
        QMessageBox::critical(nullptr, ResourceToolkit::Text(StringNames::AppName), message);
    };
    hooks.TestConnection = &TestServerConnectionAsync;
    hooks.OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    hooks.DisposeTray = [this] { _trayMenu.reset(); };
}

int App::Run() {
    try {
        if (!_instance.FindOrRegister(Id)) {
            _instance.RedirectActivation(arguments());
            return 0;
        }
    } catch (const std::exception& error) {
        // Before the log exists: the terminal keeps the failure's text.
        std::fprintf(stderr, "RarezoRurozo could not start: %s\n", error.what());
        QMessageBox::critical(nullptr, QStringLiteral("RarezoRurozo"), StartFailureText(error));
        return 1;
    }

    // Without Qt's SVG plugin every connector icon would be blank, silently.
    if (const QString missing = kit::IconPictures::MissingImageFormat(); !missing.isEmpty()) {
        spdlog::critical("{}", missing.toStdString());
        std::fprintf(stderr, "RarezoRurozo could not start: %s\n", qPrintable(missing));
        if (qEnvironmentVariableIsSet("RZ_SELF_CHECK")) {
            std::printf("self-check: SVG image plugin: not installed\n");
            std::fflush(stdout);
        }
        // A headless check has nobody to close the box: it ends with the line.
        if (!qEnvironmentVariableIsSet("RZ_EXIT_AFTER_FIRST_FRAME"))
            QMessageBox::critical(nullptr, QStringLiteral("RarezoRurozo"), missing);
        return 1;
    }
    const bool drawsInSoftware = ChooseSceneGraph();
    // The OpenGL driver loads while the first window's QML does.
    StartGraphicsProbe();
    std::shared_ptr<kit::Kernel> kernel;
    try {
        kernel = GlobalDependencies::Initialize();
    } catch (const std::exception& error) {
        // The log (or the terminal, when the log itself could not open) keeps the failure's text.
        std::fprintf(stderr, "RarezoRurozo could not start: %s\n", error.what());
        core::LogException(spdlog::level::critical, error, "The program could not start.");
        QMessageBox::critical(nullptr, QStringLiteral("RarezoRurozo"), StartFailureText(error));
        return 1;
    }
    // SIGTERM, SIGINT and SIGHUP run the program's own exit (players save and close, then the
    // windows) once the event loop runs; from here on they no longer end the process at once.
    try {
        _signals = std::make_unique<platform::TerminationSignals>();
        connect(_signals.get(), &platform::TerminationSignals::received, this, [kernel](int number) {
            spdlog::info("Signal {} received: the program exits.", number);
            auto quit = kernel->GetRequiredService<AppViewModel>()->QuitAsync();
            (void)quit;
        });
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "The termination signals cannot be handled.");
    }
    spdlog::info("Started, process {}.", applicationPid());
    if (drawsInSoftware)
        spdlog::info("The display offers no OpenGL driver but a software one: the windows draw in software.");
    if (auto resources = std::dynamic_pointer_cast<kit::SharedResourceToolkit>(
            kernel->GetRequiredService<kit::IResourceToolkit>())) {
        auto language = resources->LoadedLanguage();
        if (!InstallQtTranslations(*this, language) && language != kit::SharedResourceToolkit::FallbackLanguage)
            spdlog::info("Qt has no translations for {}.", language);
    }
    const bool selfChecked = !qEnvironmentVariableIsSet("RZ_SELF_CHECK") || RunSelfCheck();
    auto app = kernel->GetRequiredService<AppViewModel>();
    connect(&_instance, &platform::SingleInstance::Activated, this,
            [app](const QStringList&) { app->CheckActivateArgumentsCommand()->execute(); });

    kit::UseKitStyle(drawsInSoftware);
    // Deletes the items its views let go of (the windows deleted at exit) before it goes.
    _engine = std::make_unique<kit::QmlEngine>();
    InitializeAppModule(*_engine);
    _windowFactory = std::make_unique<QmlWindowFactory>(*_engine, *kernel);
    // Into a stored configuration: the main window's types load on Qt's loader thread while the
    // launch reads the configuration.
    if (AppViewModel::LaunchOpensStoredConfig()) _windowFactory->PrepareMainWindow();
    // Neither the start nor the first play waits for libmpv or libcurl (a play parses its address
    // with it), nor for compiling the player's QML: they load a moment after the main window has
    // drawn. Not at once: while a worker opened libmpv and its two hundred libraries (some 60 ms of
    // relocations), the UI thread stood still for most of it (the dynamic loader's lock), just as
    // the first page made its cards and showed its first covers.
    SetAfterFirstFrame([this] {
        QTimer::singleShot(PreloadDelay, this, [this] {
            mpv::PreloadMpvLibrary();
            core::PreloadCurlLibrary();
            if (_windowFactory) _windowFactory->PreparePlayer();
        });
    });
    // The icon theme's lookup and the tray (it asks the session bus for its host, a round trip) come
    // after the first window's first frame, which does not wait for them.
    SetAfterFirstWindowFrame([this] {
        AdoptThemeAppIcon();
        CreateTray();
    });
    app->SetWindowFactory(_windowFactory.get());
    FillHooks(*app);
    app->LaunchCommand()->execute();
    int code = exec();
    if (!selfChecked && code == 0) code = 1;
    // Nothing from here on may hold the exit: a thread that never returns (Qt's picture reader in
    // open() on a pipe, a read of a hung network file system) would keep the process for good.
    platform::ArmExitWatchdog(ExitBound, code);
    // A coroutine still waiting for the pool (the launch, when a signal ends the start before the
    // store has opened) would stay suspended, its frames and what they hold never freed: it resumes
    // here once, sees the end and stops.
    app->MarkEventLoopEnded();
    // Bounded: a call that hangs on a peer does not hold the exit.
    (void)kit::BackgroundPool().waitForDone(1000);
    QCoreApplication::sendPostedEvents();
    spdlog::info("Exiting with code {}.", code);
    return code;
}

}  // namespace rz::app
