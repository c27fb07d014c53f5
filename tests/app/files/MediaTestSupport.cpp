/*
 * Runs the media-library and recently-played view models without a visible window or a player. The
 * fixture's constructor fills a service container, publishes it, opens the data store, then
 * attaches a recording main window, the navigation frames and the play recorders. A test selects a
 * configuration with Open, drives coroutines with Await or WaitFor, which spin the Qt event loop
 * on the calling thread, and reads the outcome from Played and Tips. The destructor first drains
 * background work, then releases the parts in an order that keeps their references valid.
 */
#include "MediaTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/shell/GlobalDependencies.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/RecentPageViewModel.h"
#include "app/files/FilesDependencies.h"
#include "app/files/ItemWorkQueue.h"
#include "app/files/MediaRecentDependencies.h"
#include "app/common/AppToolkit.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/NotificationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/shell/ShellWindow.h"
#include "fileshare/smb2/SMB2Client.h"
#include "fileshare/webdav/WebDavService.h"
#include "support/DataStore.h"
#include "support/EventDrain.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app::mediatest {

QApplication& EnsureApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // Qt picks its platform plugin while the QApplication is constructed, so this has to come
    // first. A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The packaged texts of the source tree.
    const auto assets = std::filesystem::path(RZ_SOURCE_ASSETS);
    qputenv("RZ_ASSETS", QByteArray::fromStdString(std::filesystem::weakly_canonical(assets).string()));
    // QApplication keeps referring to argc and argv for as long as it lives, hence statics rather
    // than locals.
    static int argc = 1;
    static char name[] = "rz_app_files_tests";
    static char* argv[] = {name, nullptr};
    // Not deleted by this function; later calls find it through QCoreApplication::instance().
    return *new QApplication(argc, argv);
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. It runs on the calling thread between rounds of event processing.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop deferred deletions wait for an explicit delivery.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

namespace {
// The task is taken by value so that it lives in this coroutine's frame. The error is a reference,
// so the caller's variable must outlive the coroutine; Await guarantees that by waiting for the
// end.
QCoro::Task<> Catching(QCoro::Task<> task, std::exception_ptr& error) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}
}  // namespace

void Await(QCoro::Task<> task) {
    // A failing task would leave QCoro::waitFor's loop running: catch it inside.
    std::exception_ptr error;
    QCoro::waitFor(Catching(std::move(task), error));
    if (error) std::rethrow_exception(error);
}

// The main window as far as tips go.
struct MediaFixture::Window : public QObject, public IShellWindow {
    // Registers itself as a window and as the activated one, so tips have a place to go. Since the
    // destructor calls back into the view model, the window must be destroyed while that still
    // exists.
    Window(AppViewModel& app, std::vector<RecordedTip>& tips) : _app(app), _tips(tips) {
        _app.AddWindow(this);
        _app.SetActivatedWindow(this);
    }
    ~Window() override { _app.RemoveWindow(this); }
    WindowKind Kind() const override { return WindowKind::Main; }
    void Activate() override {}
    void Hide() override {}
    void Close() override {}
    void ChangeTheme(kit::ElementTheme) override {}
    QCoro::Task<> ShowTipAsync(QString text, kit::InfoType type) override {
        // QCoro tasks start at once, so the tip is recorded during the call, even before the
        // returned task is awaited.
        _tips.push_back({text, type});
        co_return;
    }
    void UnregisterAndSaveState() override {}
    QCoro::Task<> LoadLastOpenConfigAsync(bool) override { co_return; }

    AppViewModel& _app;
    std::vector<RecordedTip>& _tips;
};

MediaFixture::MediaFixture() {
    EnsureApplication();
    RegisteredSourceKinds();
    kit::KernelBuilder builder;
    builder.AddSingleton<kit::ISettingsToolkit, SettingsToolkit>()
        .AddSingleton<kit::IAppToolkit, AppToolkit>()
        .AddSingleton<kit::IResourceToolkit, ResourceToolkit>()
        .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
        .AddSingleton<smb2::SMB2Client>()
        .AddSingleton<webdav::WebDavService>()
        .AddSingleton<AppViewModel>()
        .AddSingleton<NavigationViewModel>()
        .AddSingleton<INotificationViewModel, NotificationViewModel>();
    GlobalDependencies::AddShellInterfaces(builder);
    AddFilesPages(builder);
    AddMediaRecentServices(builder);
    _kernel = builder.Build();
    kit::ShareDependencies::SetKernel(_kernel);
    // Fixes the language before the view models are fetched, so that expected texts do not depend
    // on the machine.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
    _app = _kernel->GetRequiredService<AppViewModel>();
    _store = _kernel->GetRequiredService<data::CoreDataService>();
    _store->InitializeAsync(AppViewModel::DatabasePath());
    _window = std::make_unique<Window>(*_app, Tips);
    // The files pages as the navigation opens them; the page components are not loaded here.
    for (auto key : {"LocalFilesPage", "SmbFilesPage", "WebDavFilesPage"})
        if (!PageRegistry::Instance().Find(key))
            PageRegistry::Instance().Register(key, PageType{QUrl(QStringLiteral("qrc:/test/%1.qml").arg(key))});
    _mainFrame = std::make_unique<MainFrame>();
    _overlayFrame = std::make_unique<OverlayFrame>();
    // The navigation gets raw pointers; the fixture stays the owner, and CurrentPage reads the
    // same main frame.
    Get<NavigationViewModel>().Initialize(_mainFrame.get(), _overlayFrame.get(), ConnectorType::Local);
    // One recorder serves all six pages, so Played holds the requests in the order they were made,
    // whichever page made them.
    auto record = [this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
        Played.push_back(std::move(snapshot));
        co_return;
    };
    Get<LocalMediaPageViewModel>().SetPlayerOpener(record);
    Get<SmbMediaPageViewModel>().SetPlayerOpener(record);
    Get<WebDavMediaPageViewModel>().SetPlayerOpener(record);
    Get<LocalRecentPageViewModel>().SetPlayerOpener(record);
    Get<SmbRecentPageViewModel>().SetPlayerOpener(record);
    Get<WebDavRecentPageViewModel>().SetPlayerOpener(record);
}

MediaFixture::~MediaFixture() {
    // Work started without waiting (item loads, lengths, thumbnails) finishes before the container goes.
    rz::test::DrainEvents({&ItemWorkPool()});
    // The window goes before the fixture's hold on the application view model, which its
    // destructor still uses.
    _window.reset();
    _mainFrame.reset();
    _overlayFrame.reset();
    _app.reset();
    _store.reset();
    // Withdraws the published container before the last step releases it, so code running during
    // the teardown does not find it there.
    kit::ShareDependencies::SetKernel(nullptr);
    _kernel.reset();
}

// A negative row means that the frame shows no page.
QString MediaFixture::CurrentPage() const {
    int row = _mainFrame->CurrentRow();
    return row < 0 ? QString() : _mainFrame->PageKeyAt(row);
}

// Stores the configuration before asking the application to load it by id. Throws if the load
// reports false, so a test does not go on without a current configuration.
void MediaFixture::Open(const ConnectorConfig& config) {
    _store->AddOrUpdateConnectorConfigAsync(config);
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, config.Id.value_or(""));
    if (!QCoro::waitFor(_app->ReloadConfigAsync(config.Id.value_or("")))) throw std::runtime_error("The configuration did not open.");
}

ConnectorConfig MakeConfig(const std::string& id, ConnectorType type, const std::string& detailJson) {
    ConnectorConfig config;
    config.Id = id;
    config.Type = type;
    config.CreatedTime = json::DateTimeOffset::Now();
    config.DetailJson = detailJson;
    return config;
}

// Goes through the JSON writer so that backslashes and quotes in a path are escaped.
std::string LocalDetail(const std::filesystem::path& folder) {
    LocalConnectorConfig detail;
    detail.Path = folder.string();
    return json::Write(detail, json::AppContract);
}

}  // namespace rz::app::mediatest
