/*
 * Builds the program's one service container and connects the parts that reach it from outside.
 * Initialize first adds all registrations to a builder, then builds, then publishes the container,
 * and only after that registers the view models of the areas and hands callbacks to AppViewModel.
 * The static helpers can also be used on a separate builder to register just the shell interfaces,
 * the source kinds or the players. Reset takes the published pointers back before it lets the
 * container go.
 */
#include "app/shell/GlobalDependencies.h"

#include <spdlog/spdlog.h>

#include "app/files/FilesDependencies.h"
#include "app/files/MediaRecentDependencies.h"
#include "app/library/LibraryDependencies.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/common/CoverImages.h"
#include "app/shell/CoverRequest.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/SourceKindRegistration.h"
#include "app/shell/NotificationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/startup/SharedClientsDependencies.h"
#include "app/settings/SettingsDependencies.h"
#include "app/startup/StartupDependencies.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"
#include "ui-kit/ImageEx.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedFileToolkit.h"
#include "ui-kit/SharedFontToolkit.h"

namespace rz::app {
namespace {
// Set by Initialize, handed out by Kernel and dropped by Reset; null means not built.
std::shared_ptr<kit::Kernel> g_kernel;

void AddLogging(kit::KernelBuilder& builder) {
    // Has to come first: the line below registers whichever logger is spdlog's default at that
    // moment.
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

// The store's secrets are protected for the current user (the key file of the local folder).
void AddDataServices(kit::KernelBuilder& builder) {
    // The store gets protection as two functions, and each call asks for the current user's
    // protector anew instead of keeping one.
    builder.AddSingleton<data::CoreDataService>([](kit::Kernel&) {
        data::DataProtector protector{
            [](std::string_view plain) { return platform::DataProtection::ForCurrentUser()->Protect(plain); },
            [](std::string_view text) { return platform::DataProtection::ForCurrentUser()->Unprotect(text); }};
        return std::make_shared<data::CoreDataService>(std::move(protector));
    });
}

void AddViewModels(kit::KernelBuilder& builder) {
    // Both are registered under their own types; the shell interfaces added next resolve to these
    // same two objects.
    builder.AddSingleton<AppViewModel>().AddSingleton<NavigationViewModel>();
    GlobalDependencies::AddShellInterfaces(builder);
}

void AddNotificationViewModel(kit::KernelBuilder& builder) {
    builder.AddSingleton<INotificationViewModel, NotificationViewModel>();
}

// The process's kinds with all their parts (SourceKindRegistration); the container does not own them.
std::shared_ptr<SourceKinds> CreateSourceKinds() {
    // The empty deleter matters: the kinds are reached by reference, so the default deleter would
    // free an object this pointer has no right to free.
    return std::shared_ptr<SourceKinds>(&RegisteredSourceKinds(), [](SourceKinds*) {});
}

// The session a player of the type opens with: the kind's connection, or an empty session for kinds
// that need none; null when the kind's server cannot be used now or the kind is not registered.
QCoro::Task<PlaybackSessionPtr> OpenPlaybackSessionAsync(kit::Kernel& kernel, ConnectorType type) {
    // Find gives null for an unregistered type; that is logged and answered with a null session
    // rather than an exception.
    const auto* kind = kernel.GetRequiredService<SourceKinds>()->Find(type);
    if (!kind) {
        spdlog::error("No source kind is registered for {}.", core::EnumName(type));
        co_return PlaybackSessionPtr();
    }
    // An empty session and a null one mean different things: the first says no connection is
    // needed, the second that none could be had.
    if (!kind->OpenSessionAsync) co_return std::make_shared<PlaybackSession>();
    auto open = kind->OpenSessionAsync(kernel);
    co_return co_await open;
}
}  // namespace

void GlobalDependencies::AddShellInterfaces(kit::KernelBuilder& builder) {
    // The creator returns the existing view model under its interface, so code asking for
    // IAppShell and code asking for AppViewModel share one state.
    builder.AddSingleton<IAppShell>(
        [](kit::Kernel& k) -> std::shared_ptr<IAppShell> { return k.GetRequiredService<AppViewModel>(); });
    builder.AddSingleton<IPageNavigator>(
        [](kit::Kernel& k) -> std::shared_ptr<IPageNavigator> { return k.GetRequiredService<NavigationViewModel>(); });
}

void GlobalDependencies::AddSourceKinds(kit::KernelBuilder& builder) {
    builder.AddSingleton<SourceKinds>([](kit::Kernel&) { return CreateSourceKinds(); });
}

// The factory is a singleton that keeps the setup, while the players are transient: each request
// for one makes the factory create another.
void GlobalDependencies::AddPlayers(kit::KernelBuilder& builder, PlayerSetup setup) {
    AddSourceKinds(builder);
    builder.AddSingleton<PlayerFactory>(
        [setup = std::move(setup)](kit::Kernel& kernel) { return std::make_shared<PlayerFactory>(kernel, setup); });
    builder.AddTransient<PlayerViewModel>(
        [](kit::Kernel& kernel) { return kernel.GetRequiredService<PlayerFactory>()->CreatePlayer(); });
    builder.AddTransient<ExternalPlayerViewModel>(
        [](kit::Kernel& kernel) { return kernel.GetRequiredService<PlayerFactory>()->CreateExternalPlayer(); });
}

IPlayerConnectorViewModel* GlobalDependencies::CreatePlayerConnector(kit::Kernel& kernel, ConnectorType type,
                                                                     QObject* parent, PlaybackSessionPtr session) {
    return PlayerParts(kernel, std::move(session)).CreateConnector(type, parent);
}

std::shared_ptr<kit::Kernel> GlobalDependencies::Initialize() {
    // Makes repeated calls harmless: without it the view models and state clearers would be
    // registered again on a second container.
    if (g_kernel) return g_kernel;
    // The areas read the kinds as they add and register their parts.
    RegisteredSourceKinds();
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
    AddSettingsServices(builder);
    AddLibraryServices(builder, [](kit::Kernel& kernel) -> KernelLibraryContext::OpenOverlayFunc {
        // The navigation view model is looked up when an overlay is opened, not while the
        // container is still being put together.
        return [&kernel](const QString& key, const QVariant& parameter) {
            kernel.GetRequiredService<NavigationViewModel>()->navigateToOverlay(key, parameter);
        };
    });
    g_kernel = builder.Build();
    // CoverRequest finds the open configuration through this pointer, so it is set before the
    // cover hooks below are installed.
    kit::ShareDependencies::SetKernel(g_kernel);
    // The pages' pictures are cached in the open configuration's folder, which the settings page
    // measures and clears; covers carry the headers the open source's server asks for.
    kit::ImageEx::UseDefaultCacheSubFolder(&CoverRequest::OpenConfigFolder);
    CoverHeaders::Use(&CoverRequest::HeadersFor);
    RegisterSharedClientViewModels(*g_kernel);
    RegisterStartupViewModels(*g_kernel);
    // Files pages first: a configuration change clears files, media library, recently played in order.
    RegisterFilesViewModels(*g_kernel);
    RegisterMediaRecentViewModels(*g_kernel);
    RegisterSettingsPage(*g_kernel);
    // The callbacks given to AppViewModel capture a plain pointer. A shared one, held by an object
    // the container itself owns, would form a cycle and keep the container alive after Reset.
    auto* kernel = g_kernel.get();
    // The settings page can be open with any type of source, so its clearer is added for every
    // connector type; the library's clearer below goes only to kinds that can open a media server.
    for (const auto& [type, name] : core::EnumMembers<ConnectorType>())
        g_kernel->GetRequiredService<AppViewModel>()->AddStateClearer(type, [kernel] { ClearSettingsPageState(*kernel); });
    RegisterLibraryViewModels(*g_kernel);
    // The library pages belong to the kinds with a media server.
    for (const auto* kind : RegisteredSourceKinds().All())
        if (kind->OpenMediaServerAsync)
            g_kernel->GetRequiredService<AppViewModel>()->AddStateClearer(
                kind->Type, [kernel] { kernel->GetRequiredService<LibraryViewModels>()->ClearState(); });
    // Lets AppViewModel obtain a session for a type without knowing the source kinds; the lookup
    // happens on each call.
    g_kernel->GetRequiredService<AppViewModel>()->SetConnectionPreparer(
        [kernel](ConnectorType type) { return OpenPlaybackSessionAsync(*kernel, type); });
    return g_kernel;
}

std::shared_ptr<kit::Kernel> GlobalDependencies::Kernel() {
    // Asking too early, or after Reset, is an error; the container is not built on demand here.
    if (!g_kernel) throw kit::KernelException("The service container is not built yet.");
    return g_kernel;
}

void GlobalDependencies::Reset() {
    // The hooks go before the container, so that no picture request is sent through them once it
    // is gone. Dropping g_kernel releases only this reference; other holders still keep the
    // container alive. A later Initialize builds a new one.
    kit::ImageEx::UseDefaultCacheSubFolder(nullptr);
    CoverHeaders::Use(nullptr);
    kit::ShareDependencies::SetKernel(nullptr);
    g_kernel.reset();
}

}  // namespace rz::app
