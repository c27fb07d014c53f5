#include "app/shell/QmlWindows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "app/common/AppIcon.h"
#include "app/shell/AppViewModel.h"
#include "app/common/FailureText.h"
#include "app/common/GraphicsProbe.h"
#include "app/shell/NavigationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/WindowPlacement.h"
#include "app/player/PlayerWindow.h"
#include "app/startup/StartupModule.h"
#include "app/startup/StartupPageViewModel.h"
#include "core/HttpClient.h"
#include "core/Paths.h"
#include "core/Logging.h"
#include "platform/ProcessMemory.h"
#include "ui-kit/KitModule.h"
#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {

namespace {
QUrl WindowUrl(const QString& typeName) {
    return QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/App/%1.qml").arg(typeName));
}
}  // namespace

QmlWindow::QmlWindow(QQmlEngine& engine, const QString& typeName, const QVariantMap& properties, QObject* parent)
    : QObject(parent) {
    // Types a prepared component still loads are finished here, on this thread.
    QQmlComponent component(&engine, WindowUrl(typeName));
    // Creating from a component that did not load crashes instead of failing.
    if (!component.isReady())
        throw std::runtime_error("The window " + typeName.toStdString() +
                                 " could not be loaded: " + component.errorString().toStdString());
    WaitForGraphicsProbe();
    QObject* object = component.createWithInitialProperties(properties);
    _window = qobject_cast<QQuickWindow*>(object);
    if (!_window) {
        delete object;
        throw std::runtime_error("The window " + typeName.toStdString() +
                                 " could not be loaded: " + component.errorString().toStdString());
    }
    QQmlEngine::setObjectOwnership(_window, QQmlEngine::CppOwnership);
    kit::DrawWithoutDepthBuffer(*_window);
    _window->installEventFilter(this);
    _window->setIcon(AppIcon());
}

bool QmlWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Close) {
        event->ignore();
        OnClosing();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QmlWindow::~QmlWindow() {
    if (!_window) return;
    // The window's last events (the hide of its destruction) come when it is a QQuickWindow no more.
    _window->removeEventFilter(this);
    delete _window.data();
}

void QmlWindow::Activate() {
    if (!_window) return;
    if (!_window->isVisible()) _window->show();
    // A minimised window comes back as it was (maximised or not).
    if (_window->windowStates() & Qt::WindowMinimized)
        _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
    _window->raise();
    _window->requestActivate();
}

void QmlWindow::Hide() {
    if (_window) _window->hide();
}

void QmlWindow::Close() {
    if (_window) _window->close();
}

void QmlWindow::ChangeTheme(kit::ElementTheme theme) {
    if (_window) _window->setProperty("elementTheme", static_cast<int>(theme));
}

QCoro::Task<> QmlWindow::ShowTipAsync(QString text, kit::InfoType type) {
    if (_window)
        QMetaObject::invokeMethod(_window, "showTip", Q_ARG(QVariant, text), Q_ARG(QVariant, static_cast<int>(type)));
    co_return;
}

QCoro::Task<> QmlWindow::ShowLastingTipAsync(QString text, kit::InfoType type) {
    if (_window)
        QMetaObject::invokeMethod(_window, "showLastingTip", Q_ARG(QVariant, text), Q_ARG(QVariant, static_cast<int>(type)));
    co_return;
}

namespace {
// The start-up benchmark measures the time to a main or startup window's first frame: it is printed
// under RZ_PRINT_FIRST_FRAME, and the program exits there under RZ_EXIT_AFTER_FIRST_FRAME.
std::function<void()>& AfterFirstFrame() {
    static std::function<void()> action;
    return action;
}
std::function<void()>& AfterFirstWindowFrame() {
    static std::function<void()> action;
    return action;
}

// Connects the window's first swap to the pending action: the first window to draw runs it.
void RunAfterFirstSwap(QQuickWindow* window, std::function<void()>& (*pending)()) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [pending] {
            if (auto action = std::exchange(pending(), nullptr)) action();
        },
        Qt::SingleShotConnection);
}

// The benchmarks name the road each side draws by, as the window's scene graph reports it.
void PrintSceneGraph(QQuickWindow* window) {
    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    std::printf("scene-graph %s\n", software ? "software" : "OpenGL");
    std::fflush(stdout);
}

// The action after the first frame waits for the main window's: the startup page alone keeps idle.
void ReportFirstFrame(QQuickWindow* window, bool runsAfterFirstFrame) {
    // Making a window's first frames (its QML types, the renderer's pipelines) frees much of what it
    // took; once it has drawn for a moment the heap hands those pages back.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] { QTimer::singleShot(1000, window, [] { platform::ProcessMemory::ReleaseFreedMemoryLater(); }); },
        Qt::SingleShotConnection);
    if (AfterFirstWindowFrame()) RunAfterFirstSwap(window, &AfterFirstWindowFrame);
    if (runsAfterFirstFrame && AfterFirstFrame()) RunAfterFirstSwap(window, &AfterFirstFrame);
    const bool exitAfter = qEnvironmentVariableIsSet("RZ_EXIT_AFTER_FIRST_FRAME");
    if (!exitAfter && !qEnvironmentVariableIsSet("RZ_PRINT_FIRST_FRAME")) return;
    PrintSceneGraph(window);
    // Printed on the render thread as the frame is swapped: a queued report would also time whatever
    // the GUI thread does next.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [exitAfter] {
            std::puts("first-frame");
            std::fflush(stdout);
            if (exitAfter)
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

}  // namespace

void SetAfterFirstFrame(std::function<void()> action) { AfterFirstFrame() = std::move(action); }
void SetAfterFirstWindowFrame(std::function<void()> action) { AfterFirstWindowFrame() = std::move(action); }

namespace {
QVariantMap WindowProperties(kit::Kernel& kernel) {
    return {{"appViewModel", QVariant::fromValue<QObject*>(kernel.GetRequiredService<AppViewModel>().get())},
            {"navigationViewModel",
             QVariant::fromValue<QObject*>(kernel.GetRequiredService<NavigationViewModel>().get())},
            {"appName", ResourceToolkit::Text(StringNames::AppName)}};
}
}  // namespace

MainWindow::MainWindow(QQmlEngine& engine, kit::Kernel& kernel, QObject* parent)
    : QmlWindow(engine, QStringLiteral("MainWindow"), WindowProperties(kernel), parent),
      _kernel(kernel),
      _app(kernel.GetRequiredService<AppViewModel>()),
      _navigation(kernel.GetRequiredService<NavigationViewModel>()) {
    _window->setTitle(ResourceToolkit::Text(StringNames::AppName));
    _window->setMinimumSize(QSize(640, 480));
    // Framed by the window manager, the window is kept whole on its screen, frame included.
    new FrameWatcher(_window, [this](const QMargins&) { KeepWindowInside(*_window, QSize(640, 480)); });
    _app->AddWindow(this);
    connect(_window, &QWindow::activeChanged, this, [this] {
        if (_registered && _window->isActive()) {
            auto task = OnActivated();
            (void)task;
        }
    });
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(_window, signal, this, &MainWindow::OnWindowChanged);
    connect(_window, &QWindow::windowStateChanged, this, &MainWindow::OnWindowChanged);
    ReportFirstFrame(_window, true);
    // The idle-frames benchmark counts the frames this window draws.
    if (qEnvironmentVariableIsSet("RZ_PRINT_FRAMES")) {
        PrintSceneGraph(_window);
        connect(_window, &QQuickWindow::frameSwapped, this, [] {
            std::puts("frame");
            std::fflush(stdout);
        });
    }
}

MainWindow::~MainWindow() {
    _app->EndConnectionTest(nullptr);
    _app->RemoveWindow(this);
}

void MainWindow::Activate() {
    if (_isFirstActivated) MoveAndResize();
    QmlWindow::Activate();
    // Some window managers (and the offscreen platform) never report the activation.
    if (_isFirstActivated) {
        auto task = OnActivated();
        (void)task;
    }
}

QCoro::Task<> MainWindow::OnActivated() {
    _app->SetActivatedWindow(this);
    if (!_isFirstActivated) {
        _navigation->tryRefreshCurrentPage(false);
        co_return;
    }
    _isFirstActivated = false;
    auto version = _kernel.GetRequiredService<kit::IAppToolkit>()->GetPackageVersion();
    spdlog::info("App version: {}", version);
    auto theme = SettingsToolkit::ReadLocalSetting<kit::ElementTheme>(SettingNames::AppTheme, kit::ElementTheme::Default);
    _app->ChangeThemeCommand()->execute(static_cast<int>(theme));
    co_await LoadLastOpenConfigAsync(true);
    _watchGeometry = true;
}

QPoint MainWindow::GetSavedWindowPosition() const {
    return {SettingsToolkit::ReadLocalSetting<int>(SettingNames::MainWindowPositionLeft, 0),
            SettingsToolkit::ReadLocalSetting<int>(SettingNames::MainWindowPositionTop, 0)};
}

void MainWindow::MoveAndResize() {
    auto saved = GetSavedWindowPosition();
    QScreen* screen = QGuiApplication::screenAt(saved);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    auto render = GetRenderRect(saved, SettingsToolkit::ReadLocalSetting<double>(SettingNames::MainWindowWidth, 1120),
                                SettingsToolkit::ReadLocalSetting<double>(SettingNames::MainWindowHeight, 740), 1.0,
                                screen->geometry(), screen->availableGeometry(), _window->frameMargins());
    _window->setProperty("maxPageWidth", render.MaxPageWidth);
    if (_window->screen() != screen) _window->setScreen(screen);
    _window->setGeometry(render.Rect);
    KeepWindowInside(*_window, QSize(640, 480));
    if (SettingsToolkit::ReadLocalSetting<bool>(SettingNames::IsMainWindowMaximized, false))
        _window->setWindowState(Qt::WindowMaximized);
}

void MainWindow::SaveCurrentWindowStats() {
    if (!_window) return;
    bool maximized = _window->windowStates().testFlag(Qt::WindowMaximized);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::IsMainWindowMaximized, maximized);
    if (maximized) return;
    SettingsToolkit::WriteLocalSetting<int>(SettingNames::MainWindowPositionLeft, _window->x());
    SettingsToolkit::WriteLocalSetting<int>(SettingNames::MainWindowPositionTop, _window->y());
    if (IsStorableSize(_window->width(), _window->height())) {
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MainWindowHeight, _window->height());
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MainWindowWidth, _window->width());
    }
}

void MainWindow::OnWindowChanged() {
    if (_watchGeometry && _registered && _window && _window->isVisible()) SaveCurrentWindowStats();
}

void MainWindow::UnregisterAndSaveState() {
    _registered = false;
    _watchGeometry = false;
    SaveCurrentWindowStats();
}

void MainWindow::RegisterAgain() {
    _registered = true;
    // Until the first activation has opened the source, the placement is not the user's.
    _watchGeometry = !_isFirstActivated;
}

namespace {
// Why a connection test failed; none when the server answered.
struct TestOutcome {
    std::exception_ptr Failure;
};

QCoro::Task<TestOutcome> TryConnectAsync(const ShellHooks& hooks, ConnectorConfig config,
                                         std::optional<BackupLine> line) {
    std::exception_ptr failure;
    try {
        if (co_await hooks.TestConnection(std::move(config), std::move(line))) co_return TestOutcome{};
        failure = std::make_exception_ptr(core::HttpException("The server did not answer the connection test."));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::warn, error, "The connection test failed.");
    }
    co_return TestOutcome{failure};
}

void MarkSelectedLine(AppViewModel& app, const std::optional<BackupLine>& line) {
    for (auto* item : app.Lines()) item->SetIsSelected(line && item->Data().Id == line->Id);
}
}  // namespace

// The connection test's first probe, asked for before the main window is made (the server answers
// while the window's items are made). Passed before the window's first test takes it, it ends the
// connection test at once, so that the shared clients go on; a failure waits for that test, which
// reports it and tries the other lines.
struct MainWindowFirstProbe {
    ConnectorConfig Config;
    std::optional<BackupLine> Line;
    bool Taken = false;  // the window's first test awaits it
    bool Ended = false;  // it passed and ended the connection test
    std::optional<QCoro::Task<TestOutcome>> Outcome;

    bool Tests(const ConnectorConfig& config, const std::optional<BackupLine>& line) const {
        return Config.Id == config.Id && Config.DetailJson == config.DetailJson && Line == line;
    }
};

namespace {
// Holds only what it may touch after the wait: a window gone takes the probe with it.
QCoro::Task<TestOutcome> ProbeFirstAsync(QPointer<AppViewModel> app, std::weak_ptr<MainWindowFirstProbe> probe,
                                         const ShellHooks& hooks, ConnectorConfig config,
                                         std::optional<BackupLine> line) {
    auto outcome = co_await TryConnectAsync(hooks, std::move(config), std::move(line));
    auto held = probe.lock();
    if (!outcome.Failure && held && !held->Taken && app) {
        held->Ended = true;
        app->EndConnectionTest(nullptr);
    }
    co_return outcome;
}

std::shared_ptr<MainWindowFirstProbe> AskFirstProbe(AppViewModel& app) {
    const auto* kind = app.Kind();
    if (!app.Config() || !kind || !kind->HasServerAccount) return nullptr;
    auto probe = std::make_shared<MainWindowFirstProbe>();
    probe->Config = *app.Config();
    probe->Line = app.SelectedBackupLine();
    probe->Outcome.emplace(ProbeFirstAsync(&app, probe, app.Hooks(), probe->Config, probe->Line));
    return probe;
}
}  // namespace

QCoro::Task<> MainWindow::LoadLastOpenConfigAsync(bool autoSwitch) {
    auto app = _app;
    if (!app->Config() || !app->Hooks().TestConnection) {
        app->EndConnectionTest(nullptr);
        co_return;
    }
    auto first = std::exchange(_firstProbe, nullptr);
    if (first && !first->Tests(*app->Config(), app->SelectedBackupLine())) first.reset();
    if (first) {
        first->Taken = true;
        if (first->Ended) co_return;
    }
    // The shared clients wait for this test, so that they are built against the line it chose.
    app->BeginConnectionTest();
    app->SetIsOverallLoading(true);
    std::exception_ptr failure;
    try {
        auto config = *app->Config();
        const auto* kind = app->Kind();
        bool online = kind && kind->HasServerAccount;
        auto start = app->SelectedBackupLine();
        if (online) {
            if (first)
                failure = (co_await *first->Outcome).Failure;
            else
                failure = (co_await TryConnectAsync(app->Hooks(), config, start)).Failure;
        }
        if (failure && autoSwitch && !app->Lines().isEmpty()) {
            auto lines = app->Lines();
            bool found = false;
            for (auto* line : lines) {
                auto data = line->Data();
                app->SetSelectedBackupLine(data);
                auto tip = app->ShowTipAsync(
                    ResourceToolkit::Format(StringNames::AutoSwitchOtherLineTipTemplate, {line->Name()}),
                    kit::InfoType::Information);
                (void)tip;
                auto lineFailure = (co_await TryConnectAsync(app->Hooks(), config, data)).Failure;
                if (lineFailure) {
                    failure = lineFailure;
                    continue;
                }
                SettingsToolkit::Shared()->WriteLocalSetting<std::string>(config.Id.value_or("") + "_LastSelectedLineId",
                                                                          data.Id.value_or(""));
                MarkSelectedLine(*app, data);
                failure = nullptr;
                found = true;
                break;
            }
            // Nothing answered: back to where the test started, in the title and the switcher alike.
            if (!found) {
                app->SetSelectedBackupLine(start);
                MarkSelectedLine(*app, start);
            }
        }
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "The connection test failed.");
        failure = std::current_exception();
    }
    app->SetIsOverallLoading(false);
    app->EndConnectionTest(failure);
    if (failure) {
        auto tip = app->ShowTipAsync(FailureText(failure), kit::InfoType::Error);
        (void)tip;
    }
}

void MainWindow::OnClosing() {
    if (!_registered && !_shouldExit) return;
    bool hide = SettingsToolkit::ReadLocalSetting<bool>(SettingNames::HideWhenCloseWindow, false);
    if (hide && _app->IsTraySupported() && !_app->ExitFromTray()) {
        _app->HideAllWindows();
        return;
    }
    if (_shouldExit) return;
    // Open players close and save where they played first, as on a termination signal: QuitAsync
    // closes this window again once they have; until then a close changes nothing.
    if (_app->IsClosingPlayers()) return;
    if (_app->HasOpenPlayers() && !_app->IsQuitting()) {
        auto quit = _app->QuitAsync();
        (void)quit;
        return;
    }
    _app->SetIsClosed();
    _navigation->back();
    for (auto* other : QList<IShellWindow*>(_app->Windows()))
        if (other != this) other->Close();
    _registered = false;
    SaveCurrentWindowStats();
    _app->RemoveWindow(this);
    _shouldExit = true;
    _window->hide();
    if (_app->Hooks().DisposeTray) _app->Hooks().DisposeTray();
    if (_app->Hooks().ExitApplication) _app->Hooks().ExitApplication(0);
}

namespace {
// The startup page's QML module must be known to the engine before the window loads.
QQmlEngine& WithStartupModule(QQmlEngine& engine) {
    InitializeStartupModule(engine);
    return engine;
}

QVariantMap StartupWindowProperties(kit::Kernel& kernel) {
    QVariantMap properties{{"appName", ResourceToolkit::Text(StringNames::AppName)},
                           {"appViewModel", QVariant::fromValue<QObject*>(kernel.GetRequiredService<AppViewModel>().get())}};
    if (kernel.IsRegistered<StartupPageViewModel>())
        properties.insert("pageViewModel",
                          QVariant::fromValue<QObject*>(kernel.GetRequiredService<StartupPageViewModel>().get()));
    return properties;
}
}  // namespace

StartupWindow::StartupWindow(QQmlEngine& engine, kit::Kernel& kernel, QObject* parent)
    : QmlWindow(WithStartupModule(engine), QStringLiteral("StartupWindow"), StartupWindowProperties(kernel), parent),
      _app(kernel.GetRequiredService<AppViewModel>()) {
    _window->setTitle(ResourceToolkit::Text(StringNames::AppName));
    // Fixed size, minimisable, not maximisable. The frame's margins are known once it is shown.
    FitToScreen();
    connect(_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) FitToScreen();
    });
    // The window manager frames the window after it is mapped: fitted again with the frame.
    new FrameWatcher(_window, [this](const QMargins&) { FitToScreen(); });
    connect(_window, SIGNAL(fitRequested()), this, SLOT(Refit()));
    _app->AddWindow(this);
    _app->SetActivatedWindow(this);
    connect(_window, &QWindow::activeChanged, this, [this] {
        if (_window->isActive()) _app->SetActivatedWindow(this);
    });
    // The first window of a start without a source: it shows in the chosen theme too.
    ChangeTheme(SettingsToolkit::ReadLocalSetting<kit::ElementTheme>(SettingNames::AppTheme, kit::ElementTheme::Default));
    ReportFirstFrame(_window, false);
}

namespace {
// The startup window's fixed size on a work area with the frame's margins: 860 wide and as tall as
// its page wants (at least 500), or less where the area is smaller.
QSize FittedSize(const QRect& area, const QMargins& frame, int wantedHeight) {
    return {std::max(1, std::min(860, area.width() - frame.left() - frame.right())),
            std::max(1, std::min(std::max(500, wantedHeight), area.height() - frame.top() - frame.bottom()))};
}
}  // namespace

void StartupWindow::FitToScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const auto area = screen->availableGeometry();
    const auto frame = _window->frameMargins();
    const auto size = FittedSize(area, frame, static_cast<int>(std::ceil(_window->property("contentHeight").toReal())));
    if (_window->screen() != screen) _window->setScreen(screen);
    _window->setMinimumSize(size);
    _window->setMaximumSize(size);
    _window->resize(size);
    const QSize outer = size.grownBy(frame);
    _window->setFramePosition(
        QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2));
}

void StartupWindow::OnClosing() {
    _window->hide();
    _app->RemoveWindow(this);
    // Shown over the main window ("Add another source"): closing the page goes back to it.
    if (auto* main = _app->MainWindow(); main && !_app->IsClosed()) main->Activate();
    bool anyLeft = false;
    for (auto* w : _app->Windows()) anyLeft = anyLeft || w->Kind() != WindowKind::Other;
    if (!anyLeft && _app->Hooks().ExitApplication) _app->Hooks().ExitApplication(0);
    // The main window took over: the page's window and its items are not needed again.
    if (_app->MainWindow()) deleteLater();
}

QmlWindowFactory::QmlWindowFactory(QQmlEngine& engine, kit::Kernel& kernel) : _engine(engine), _kernel(kernel) {}

QmlWindowFactory::~QmlWindowFactory() = default;

void QmlWindowFactory::PreparePlayer() {
    if (!_playerContent) _playerContent = PlayerWindow::PrepareContent(_engine);
}

void QmlWindowFactory::PrepareMainWindow() {
    if (!_preparedMainWindow)
        _preparedMainWindow = std::make_unique<QQmlComponent>(&_engine, WindowUrl(QStringLiteral("MainWindow")),
                                                              QQmlComponent::Asynchronous);
}

IShellWindow* QmlWindowFactory::CreateMainWindow() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    // The window's controls ask for the shared clients as they load; the window's first activation
    // tests the connection, and the clients wait for that test. Its first probe goes before the
    // window is made, so that the server answers while the window's items are made.
    std::shared_ptr<MainWindowFirstProbe> first;
    if (app->Config() && app->Hooks().TestConnection) {
        app->BeginConnectionTest();
        first = AskFirstProbe(*app);
    }
    auto* window = new MainWindow(_engine, _kernel, app.get());
    window->_firstProbe = std::move(first);
    return window;
}

IShellWindow* QmlWindowFactory::CreateStartupWindow() {
    auto app = _kernel.GetRequiredService<AppViewModel>();
    return new StartupWindow(_engine, _kernel, app.get());
}

}  // namespace rz::app
