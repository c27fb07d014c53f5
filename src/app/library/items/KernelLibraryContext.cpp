/*
 * Answers the library pages' requests by looking up the matching service in the kernel at each
 * call, so no service pointer is kept here. The shell supplies the configuration, tips, questions
 * and players, and MediaServerProvider supplies the server and the reason for its last failure.
 * The server's kind, taken from the shell, selects the dialect. Only the danmaku searchers are
 * kept between calls, and the kernel is held by reference, so it must outlive this object.
 */
#include "app/library/items/KernelLibraryContext.h"

#include "app/common/IAppShell.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/SourceKind.h"
#include "app/danmaku/DanmakuSources.h"
#include "app/servers/MediaServerProvider.h"
#include "clients/trakt/TraktService.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

KernelLibraryContext::KernelLibraryContext(kit::Kernel& kernel, OpenOverlayFunc openOverlay)
    : _kernel(kernel), _openOverlay(std::move(openOverlay)) {}

QCoro::Task<std::shared_ptr<IMediaServer>> KernelLibraryContext::GetServerAsync() {
    auto provider = _kernel.GetRequiredService<MediaServerProvider>();
    co_return co_await provider->GetAsync();
}

// Asks the same provider as GetServerAsync, so the reason belongs to that provider's last attempt.
std::exception_ptr KernelLibraryContext::ServerFailure() const {
    return _kernel.GetRequiredService<MediaServerProvider>()->LastFailure();
}

core::ConnectorType KernelLibraryContext::ServerType() const {
    return _kernel.GetRequiredService<IAppShell>()->GetConnectorType();
}

// A kind that is not found, or that has no ServerVariant, gets Emby's dialect, so callers always
// have one to read.
const MediaServerDialect& KernelLibraryContext::Dialect() const {
    const auto* kind = SourceKinds::Shared().Find(ServerType());
    return kind && kind->ServerVariant ? DialectOfVariant(*kind->ServerVariant) : EmbyDialect();
}

// Both a missing configuration and a configuration without an Id give an empty string.
std::string KernelLibraryContext::ConfigId() const {
    const auto& config = _kernel.GetRequiredService<IAppShell>()->Config();
    return config ? config->Id.value_or("") : std::string();
}

kit::ISettingsToolkit& KernelLibraryContext::Settings() { return *SettingsToolkit::Shared(); }

void KernelLibraryContext::ShowTip(const QString& text, kit::InfoType type) {
    // QCoro tasks start at once and run on after their Task object is dropped, so the caller does
    // not wait for the tip.
    auto tip = _kernel.GetRequiredService<IAppShell>()->ShowTipAsync(text, type);
    (void)tip;
}

void KernelLibraryContext::OpenOverlay(const QString& pageKey, const QVariant& parameter) {
    if (_openOverlay) _openOverlay(pageKey, parameter);
}

QCoro::Task<bool> KernelLibraryContext::ConfirmAsync(QString title, QString text) {
    // Checked first because the answer must be no, rather than a failed lookup, when no shell is
    // registered.
    if (!_kernel.IsRegistered<IAppShell>()) co_return false;
    auto ask = _kernel.GetRequiredService<IAppShell>()->ConfirmAsync(std::move(title), std::move(text));
    co_return co_await ask;
}

std::optional<ConnectorConfig> KernelLibraryContext::Config() const {
    return _kernel.GetRequiredService<IAppShell>()->Config();
}

QCoro::Task<> KernelLibraryContext::OpenPlayerAsync(MediaSnapshotPtr snapshot) {
    auto open = _kernel.GetRequiredService<IAppShell>()->OpenPlayerAsync(std::move(snapshot));
    co_await open;
}

bool KernelLibraryContext::HasOpenPlayers() const { return _kernel.GetRequiredService<IAppShell>()->HasOpenPlayers(); }

// Registration is tested before the lookup, so a kernel without this service gives null, as the
// base class allows.
std::shared_ptr<data::CoreDataService> KernelLibraryContext::DataStore() {
    return _kernel.IsRegistered<data::CoreDataService>() ? _kernel.GetRequiredService<data::CoreDataService>() : nullptr;
}

std::shared_ptr<trakt::TraktService> KernelLibraryContext::Trakt() {
    return _kernel.IsRegistered<trakt::TraktService>() ? _kernel.GetRequiredService<trakt::TraktService>() : nullptr;
}

LibraryContext::DanmakuSearchers KernelLibraryContext::DanmakuSources() {
    // Built at the first request; later calls return a copy of the same function.
    if (!_danmakuSearchers) _danmakuSearchers = StandardDanmakuSearchers();
    return _danmakuSearchers;
}

QCoro::Task<std::shared_ptr<IPlayerSourceResolver>> KernelLibraryContext::CreateSourceResolverAsync(
    MediaSnapshotPtr snapshot) {
    // A null snapshot, an unknown kind and a kind without a resolver factory all end in a null
    // resolver.
    const auto* kind = snapshot ? snapshot->Kind() : nullptr;
    if (!kind || !kind->CreateSourceResolver) co_return std::shared_ptr<IPlayerSourceResolver>();
    // A kind without OpenSessionAsync gets this default session; otherwise the opened one replaces
    // it, and a null result there means no connection. The session is therefore never null where
    // it is dereferenced below.
    auto session = std::make_shared<PlaybackSession>();
    if (kind->OpenSessionAsync) {
        auto open = kind->OpenSessionAsync(_kernel);
        session = co_await open;
        if (!session) co_return std::shared_ptr<IPlayerSourceResolver>();
    }
    co_return kind->CreateSourceResolver(snapshot, *session);
}

}  // namespace rz::app
