#include "app/shell/GlobalDependencies.h"

#include <spdlog/spdlog.h>

#include "app/sources/BasicMediaHistoryResolver.h"
#include "app/sources/emby/EmbyMediaHistoryResolver.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/jellyfin/JellyfinMediaHistoryResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"
#include "app/sources/local/LocalMediaSourceResolver.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "app/files/FilesDependencies.h"
#include "app/files/MediaRecentDependencies.h"
#include "app/player/MprisMediaControls.h"
#include "app/player/PlayerWindow.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/NotificationViewModel.h"
#include "app/shell/QmlWindows.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/servers/EmbyClientFactory.h"
#include "app/servers/JellyfinClientFactory.h"
#include "app/startup/SharedClientsDependencies.h"
#include "app/startup/StartupDependencies.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedFontToolkit.h"

namespace rz::app {
namespace {
std::shared_ptr<kit::Kernel> g_kernel;

// The shared server clients as the players take them, fetched from the client factories just before
// a player opens (PrepareOnlineConnectionAsync).
struct OnlineConnections {
    EmbyConnection Emby;
    JellyfinConnection Jellyfin;
};
OnlineConnections g_online;

QCoro::Task<bool> PrepareOnlineConnectionAsync(kit::Kernel& kernel, ConnectorType type) {
    if (type == ConnectorType::Emby) {
        auto connection = co_await kernel.GetRequiredService<EmbyClientFactory>()->GetConnectionAsync();
        if (!connection.Client) co_return false;
        g_online.Emby = std::move(connection);
        co_return true;
    }
    if (type == ConnectorType::Jellyfin) {
        auto connection = co_await kernel.GetRequiredService<JellyfinClientFactory>()->GetConnectionAsync();
        if (!connection.Client) co_return false;
        g_online.Jellyfin = std::move(connection);
        co_return true;
    }
    co_return false;
}

// The main window as a Qt window, when the application's own main window is open.
QQuickWindow* MainQuickWindow(AppViewModel* app) {
    auto* main = dynamic_cast<QmlWindow*>(app->MainWindow());
    return main ? main->Window() : nullptr;
}

void AddLogging(kit::KernelBuilder& builder) {
    core::InitializeLogging();
    builder.AddSingletonInstance<spdlog::logger>(spdlog::default_logger());
}

void AddShareToolkits(kit::KernelBuilder& builder) {
    builder.AddSingleton<kit::IAppToolkit, AppToolkit>()
        .AddSingleton<kit::ISettingsToolkit, SettingsToolkit>()
        .AddSingleton<kit::IFileToolkit, kit::SharedFileToolkit>()
        .AddSingleton<kit::IResourceToolkit, ResourceToolkit>()
        .AddSingleton<kit::IFontToolkit, kit::SharedFontToolkit>();
}

void AddDataServices(kit::KernelBuilder& builder) { builder.AddSingleton<data::CoreDataService>(); }

void AddViewModels(kit::KernelBuilder& builder) {
    builder.AddSingleton<AppViewModel>().AddSingleton<NavigationViewModel>();
}

// A transient QObject: once given a parent, the parent owns it; otherwise the last holder's release
// deletes it from the event loop (a player drops itself from inside its own disposal).
template <class T>
std::shared_ptr<T> Transient(T* object) {
    return std::shared_ptr<T>(object, [](T* o) {
        if (!o->parent()) o->deleteLater();
    });
}

std::shared_ptr<IPlayerSourceResolver> CreateSourceResolver(const MediaSnapshotPtr& snapshot) {
    switch (snapshot->Type) {
    case ConnectorType::Local: return std::make_shared<LocalMediaSourceResolver>(snapshot);
    case ConnectorType::WebDav: return std::make_shared<WebDavMediaSourceResolver>(snapshot);
    case ConnectorType::Smb: return std::make_shared<SmbMediaSourceResolver>(snapshot);
    case ConnectorType::Emby: return std::make_shared<EmbyMediaSourceResolver>(snapshot, g_online.Emby);
    case ConnectorType::Jellyfin: return std::make_shared<JellyfinMediaSourceResolver>(snapshot, g_online.Jellyfin);
    default: throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(snapshot->Type)) + ".");
    }
}

std::function<std::shared_ptr<mpv::IMpvMediaHistoryResolver>(const MediaSnapshotPtr&,
                                                              const std::shared_ptr<mpv::IMpvMediaSourceResolver>&)>
HistoryResolverFactory(kit::Kernel& kernel) {
    return [&kernel](const MediaSnapshotPtr& snapshot,
                     const std::shared_ptr<mpv::IMpvMediaSourceResolver>& source) -> std::shared_ptr<mpv::IMpvMediaHistoryResolver> {
        switch (snapshot->Type) {
        case ConnectorType::Emby:
            return std::make_shared<EmbyMediaHistoryResolver>(
                snapshot, std::dynamic_pointer_cast<EmbyMediaSourceResolver>(source), g_online.Emby);
        case ConnectorType::Jellyfin:
            return std::make_shared<JellyfinMediaHistoryResolver>(
                snapshot, std::dynamic_pointer_cast<JellyfinMediaSourceResolver>(source), g_online.Jellyfin);
        case ConnectorType::Local:
        case ConnectorType::WebDav:
        case ConnectorType::Smb:
            return std::make_shared<BasicMediaHistoryResolver>(snapshot,
                                                               kernel.GetRequiredService<data::CoreDataService>());
        default: return nullptr;
        }
    };
}

void AddNotificationViewModel(kit::KernelBuilder& builder) {
    builder.AddSingleton<INotificationViewModel, NotificationViewModel>();
}
}  // namespace

void GlobalDependencies::AddPlayers(kit::KernelBuilder& builder, PlayerSetup setup) {
    builder.AddTransient<PlayerViewModel>([adjust = setup.AdjustPlayer](kit::Kernel& kernel) {
        auto* app = kernel.GetRequiredService<AppViewModel>().get();
        PlayerServices services;
        services.CreateWindow = []() -> std::unique_ptr<IPlayerWindow> { return std::make_unique<PlayerWindow>(); };
        services.CreateConnector = [&kernel](ConnectorType type, QObject* parent) {
            return CreatePlayerConnector(kernel, type, parent);
        };
        services.CreateSourceResolver = &CreateSourceResolver;
        services.CreateHistoryResolver = HistoryResolverFactory(kernel);
        services.CreateMediaControls = []() -> std::unique_ptr<IMediaControls> { return MprisMediaControls::Create(); };
        services.Removed = [app](PlayerViewModel* player) { app->OnPlayerRemoved(player); };
        if (kernel.IsRegistered<kit::IFontToolkit>()) services.FontToolkit = kernel.GetRequiredService<kit::IFontToolkit>();
        // The place is handed over as outer rectangles. The main window's frame margins are taken
        // while it is still shown: a hidden window may no longer know them.
        auto mainMargins = std::make_shared<std::optional<QMargins>>();
        services.HideMainWindow = [app, mainMargins]() -> std::optional<QRect> {
            auto* window = MainQuickWindow(app);
            if (!window || !window->isVisible()) return std::nullopt;
            QRect frame = window->frameGeometry();
            *mainMargins = window->frameMargins();
            app->MainWindow()->Hide();
            return frame;
        };
        services.ShowMainWindow = [app, mainMargins](std::optional<QRect> frame) {
            if (app->IsClosed() || !app->MainWindow()) return;
            if (auto* window = MainQuickWindow(app); window && frame)
                window->setGeometry(PlayerWindow::GeometryForFrame(*frame, mainMargins->value_or(window->frameMargins())));
            app->MainWindow()->Activate();
        };
        services.CloseMainWindow = [app] {
            if (auto* main = app->MainWindow()) main->Close();
        };
        if (adjust) adjust(services);
        return Transient(new PlayerViewModel(std::move(services), spdlog::default_logger()));
    });
    builder.AddTransient<ExternalPlayerViewModel>([adjust = setup.AdjustExternalPlayer](kit::Kernel& kernel) {
        auto* app = kernel.GetRequiredService<AppViewModel>().get();
        ExternalPlayerServices services;
        services.CreateSourceResolver = &CreateSourceResolver;
        services.CreateHistoryResolver = HistoryResolverFactory(kernel);
        services.ShowError = [app](const std::string& message) {
            app->ShowTipAsync(QString::fromStdString(message), kit::InfoType::Error);
        };
        services.Removed = [app](ExternalPlayerViewModel* player) { app->OnExternalPlayerRemoved(player); };
        if (adjust) adjust(services);
        return Transient(new ExternalPlayerViewModel(std::move(services), spdlog::default_logger()));
    });
    builder.AddTransient<LocalPlayerConnectorViewModel>([](kit::Kernel&) { return Transient(new LocalPlayerConnectorViewModel()); })
        .AddTransient<WebDavPlayerConnectorViewModel>([](kit::Kernel&) { return Transient(new WebDavPlayerConnectorViewModel()); })
        .AddTransient<SmbPlayerConnectorViewModel>([](kit::Kernel&) { return Transient(new SmbPlayerConnectorViewModel()); })
        // The shared clients were fetched from their factories when the player was asked for.
        .AddTransient<EmbyPlayerConnectorViewModel>(
            [](kit::Kernel&) { return Transient(new EmbyPlayerConnectorViewModel(g_online.Emby)); })
        .AddTransient<JellyfinPlayerConnectorViewModel>(
            [](kit::Kernel&) { return Transient(new JellyfinPlayerConnectorViewModel(g_online.Jellyfin)); });
}

IPlayerConnectorViewModel* GlobalDependencies::CreatePlayerConnector(kit::Kernel& kernel, ConnectorType type,
                                                                     QObject* parent) {
    auto adopt = [parent](auto connector) -> IPlayerConnectorViewModel* {
        connector->setParent(parent);
        return connector.get();
    };
    switch (type) {
    case ConnectorType::Local: return adopt(kernel.GetRequiredService<LocalPlayerConnectorViewModel>());
    case ConnectorType::WebDav: return adopt(kernel.GetRequiredService<WebDavPlayerConnectorViewModel>());
    case ConnectorType::Smb: return adopt(kernel.GetRequiredService<SmbPlayerConnectorViewModel>());
    case ConnectorType::Emby: return adopt(kernel.GetRequiredService<EmbyPlayerConnectorViewModel>());
    case ConnectorType::Jellyfin: return adopt(kernel.GetRequiredService<JellyfinPlayerConnectorViewModel>());
    default: return nullptr;
    }
}

std::shared_ptr<kit::Kernel> GlobalDependencies::Initialize() {
    if (g_kernel) return g_kernel;
    kit::KernelBuilder builder;
    AddLogging(builder);
    AddShareToolkits(builder);
    AddDataServices(builder);
    AddViewModels(builder);
    AddPlayers(builder);
    AddNotificationViewModel(builder);
    AddSharedClientServices(builder);
    AddStartupServices(builder);
    AddFilesServices(builder);
    AddMediaRecentServices(builder);
    g_kernel = builder.Build();
    kit::ShareDependencies::SetKernel(g_kernel);
    RegisterSharedClientViewModels(*g_kernel);
    RegisterStartupViewModels(*g_kernel);
    // Files pages first: a configuration change clears files, media library, recently played in order.
    RegisterFilesViewModels(*g_kernel);
    RegisterMediaRecentViewModels(*g_kernel);
    auto* kernel = g_kernel.get();
    g_kernel->GetRequiredService<AppViewModel>()->SetConnectionPreparer(
        [kernel](ConnectorType type) { return PrepareOnlineConnectionAsync(*kernel, type); });
    return g_kernel;
}

std::shared_ptr<kit::Kernel> GlobalDependencies::Kernel() {
    if (!g_kernel) throw kit::KernelException("The service container is not built yet.");
    return g_kernel;
}

void GlobalDependencies::Reset() {
    g_online = {};
    kit::ShareDependencies::SetKernel(nullptr);
    g_kernel.reset();
}

}  // namespace rz::app
