/*
 * Wires new players to the rest of the application: a Create call fills a services struct with
 * callbacks, lets the setup hook change it, then moves it into the view model. The callbacks that
 * depend on the source share one PlayerParts, which finds the registered kind and passes it the
 * player's session. They hold it by shared pointer, so the session lives as long as they do.
 * Hiding and showing the main window work as a pair, joined by the frame margins that hiding
 * stores.
 */
#include "app/shell/PlayerFactory.h"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <string>

#include "app/library/LibraryDependencies.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/player/PlayerMediaControls.h"
#include "app/player/PlayerWindow.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/QmlWindows.h"
#include "core/EnumNames.h"
#include "data-center/CoreDataService.h"

namespace rz::app {
namespace {

// The main window as a Qt window, when the application's own main window is open.
QQuickWindow* MainQuickWindow(AppViewModel* app) {
    // A null main window passes through the cast as null, so one check covers both cases.
    auto* main = dynamic_cast<QmlWindow*>(app->MainWindow());
    return main ? main->Window() : nullptr;
}

// A transient QObject: once given a parent, the parent owns it; otherwise the last holder's release
// deletes it from the event loop (a player drops itself from inside its own disposal).
template <class T>
std::shared_ptr<T> Transient(T* object) {
    // The parent is read at release, not here, so one given after creation still counts.
    return std::shared_ptr<T>(object, [](T* o) {
        if (!o->parent()) o->deleteLater();
    });
}

}  // namespace

// An empty session replaces a null one, so the methods below can dereference _session unchecked.
PlayerParts::PlayerParts(kit::Kernel& kernel, PlaybackSessionPtr session)
    : _kernel(kernel),
      _kinds(kernel.GetRequiredService<SourceKinds>()),
      _session(session ? std::move(session) : std::make_shared<PlaybackSession>()) {}

std::shared_ptr<IPlayerSourceResolver> PlayerParts::CreateSourceResolver(const MediaSnapshotPtr& snapshot) const {
    const auto* kind = _kinds->Find(snapshot->Type);
    if (!kind || !kind->CreateSourceResolver)
        throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
    return kind->CreateSourceResolver(snapshot, *_session);
}

std::shared_ptr<mpv::IMpvMediaHistoryResolver> PlayerParts::CreateHistoryResolver(
    const MediaSnapshotPtr& snapshot, const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source) const {
    const auto* kind = _kinds->Find(snapshot->Type);
    // An unregistered kind ends in null here too, whereas CreateSourceResolver throws for it.
    if (!kind || !kind->CreateHistoryResolver) return nullptr;
    return kind->CreateHistoryResolver(_kernel, snapshot, source, *_session);
}

IPlayerConnectorViewModel* PlayerParts::CreateConnector(ConnectorType type, QObject* parent) const {
    const auto* kind = _kinds->Find(type);
    if (!kind || !kind->CreateConnector) return nullptr;
    return kind->CreateConnector(*_session, parent);
}

PlayerFactory::PlayerFactory(kit::Kernel& kernel, PlayerSetup setup) : _kernel(kernel), _setup(std::move(setup)) {}

std::shared_ptr<PlayerViewModel> PlayerFactory::CreatePlayer(PlaybackSessionPtr session) {
    // The callbacks keep this bare pointer and do not extend the view model's life: it must
    // outlive their calls.
    auto* app = _kernel.GetRequiredService<AppViewModel>().get();
    auto parts = std::make_shared<const PlayerParts>(_kernel, std::move(session));
    PlayerServices services;
    // The window makes its content in the shell windows' engine, whose imports are loaded already.
    services.CreateWindow = [app]() -> std::unique_ptr<IPlayerWindow> {
        // Asked for when the window is made, not when the player is; without a window factory the
        // engine passed is null.
        auto* windows = app->WindowFactory();
        return std::make_unique<PlayerWindow>(windows ? windows->PlayerEngine() : nullptr);
    };
    services.CreateConnector = [parts](ConnectorType type, QObject* parent) { return parts->CreateConnector(type, parent); };
    services.CreateSourceResolver = [parts](const MediaSnapshotPtr& snapshot) { return parts->CreateSourceResolver(snapshot); };
    services.CreateHistoryResolver = [parts](const MediaSnapshotPtr& snapshot,
                                             const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source) {
        return parts->CreateHistoryResolver(snapshot, source);
    };
    services.CreateMediaControls = []() -> std::unique_ptr<IMediaControls> { return PlayerMediaControls::Create(); };
    services.CreateIdleInhibitor = [] {
        return std::make_unique<platform::IdleInhibitor>(ResourceToolkit::Text(StringNames::IdleInhibitReason));
    };
    services.Removed = [app](PlayerViewModel* player) { app->OnPlayerRemoved(player); };
    // The font toolkit and the danmaku service are optional: if one is not registered, its field
    // keeps its initial value.
    if (_kernel.IsRegistered<kit::IFontToolkit>()) services.FontToolkit = _kernel.GetRequiredService<kit::IFontToolkit>();
    if (_kernel.IsRegistered<data::CoreDataService>())
        services.Danmaku = PlayerDanmakuServices::Standard(_kernel.GetRequiredService<data::CoreDataService>());
    // The place is handed over as outer rectangles. The main window's frame margins are taken
    // while it is still shown: a hidden window may no longer know them.
    auto mainMargins = std::make_shared<std::optional<QMargins>>();
    services.HideMainWindow = [app, mainMargins]() -> std::optional<QRect> {
        auto* window = MainQuickWindow(app);
        // Nothing is hidden or stored in this case, and an empty result given to ShowMainWindow
        // leaves the geometry alone.
        if (!window || !window->isVisible()) return std::nullopt;
        // The frame counts the decorations: an 800x600 content area at (100, 130) with margins of
        // 30 on top and 4 elsewhere gives 808x634 at (96, 100).
        QRect frame = window->frameGeometry();
        *mainMargins = window->frameMargins();
        app->MainWindow()->Hide();
        return frame;
    };
    services.ShowMainWindow = [app, mainMargins](std::optional<QRect> frame) {
        // MainWindow::OnClosing sets the closed state before it hides the window for good, so a
        // player ending later must not bring it back.
        if (app->IsClosed() || !app->MainWindow()) return;
        // setGeometry takes the content area without the frame, hence the conversion. The current
        // margins serve only when no hide has stored any.
        if (auto* window = MainQuickWindow(app); window && frame)
            window->setGeometry(PlayerWindow::GeometryForFrame(*frame, mainMargins->value_or(window->frameMargins())));
        app->MainWindow()->Activate();
    };
    // This only asks: MainWindow::OnClosing may hide the windows to the tray or wait for open
    // players instead.
    services.CloseMainWindow = [app] {
        if (auto* main = app->MainWindow()) main->Close();
    };
    // The item detail page follows what the player opens.
    if (_kernel.IsRegistered<LibraryViewModels>()) {
        // Held weakly, so a player does not keep the library's pages alive; once they are gone,
        // the refresh does nothing.
        std::weak_ptr<LibraryViewModels> pages = _kernel.GetRequiredService<LibraryViewModels>();
        services.RefreshAfterPlay = [pages] {
            if (auto held = pages.lock()) held->DetailPage()->RefreshAfterPlayCommand()->execute();
        };
    }
    // Runs last, so the hook can replace any callback set above; after the move below it would be
    // too late.
    if (_setup.AdjustPlayer) _setup.AdjustPlayer(services);
    return Transient(new PlayerViewModel(std::move(services), spdlog::default_logger()));
}

std::shared_ptr<ExternalPlayerViewModel> PlayerFactory::CreateExternalPlayer(PlaybackSessionPtr session) {
    auto* app = _kernel.GetRequiredService<AppViewModel>().get();
    auto parts = std::make_shared<const PlayerParts>(_kernel, std::move(session));
    ExternalPlayerServices services;
    services.CreateSourceResolver = [parts](const MediaSnapshotPtr& snapshot) { return parts->CreateSourceResolver(snapshot); };
    services.CreateHistoryResolver = [parts](const MediaSnapshotPtr& snapshot,
                                             const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source) {
        return parts->CreateHistoryResolver(snapshot, source);
    };
    services.ShowError = [app](const std::string& message) {
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle, so the caller does not wait for the tip.
        app->ShowTipAsync(QString::fromStdString(message), kit::InfoType::Error);
    };
    services.Removed = [app](ExternalPlayerViewModel* player) { app->OnExternalPlayerRemoved(player); };
    if (_setup.AdjustExternalPlayer) _setup.AdjustExternalPlayer(services);
    return Transient(new ExternalPlayerViewModel(std::move(services), spdlog::default_logger()));
}

}  // namespace rz::app
