#pragma once

#include <functional>

#include "app/library/items/LibraryContext.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// The application's library context: the open configuration, tips, players and questions of
// IAppShell, its media server from MediaServerProvider, the application's settings, and the overlay
// navigation the shell hands in.
class KernelLibraryContext : public LibraryContext {
public:
    using OpenOverlayFunc = std::function<void(const QString& pageKey, const QVariant& parameter)>;

    KernelLibraryContext(kit::Kernel& kernel, OpenOverlayFunc openOverlay);

    QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override;
    std::exception_ptr ServerFailure() const override;
    core::ConnectorType ServerType() const override;
    const MediaServerDialect& Dialect() const override;
    std::string ConfigId() const override;
    kit::ISettingsToolkit& Settings() override;
    void ShowTip(const QString& text, kit::InfoType type) override;
    void OpenOverlay(const QString& pageKey, const QVariant& parameter) override;
    // IAppShell's dialog; without a shell the answer is no.
    QCoro::Task<bool> ConfirmAsync(QString title, QString text) override;
    std::optional<ConnectorConfig> Config() const override;
    QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot) override;
    bool HasOpenPlayers() const override;
    std::shared_ptr<data::CoreDataService> DataStore() override;
    std::shared_ptr<trakt::TraktService> Trakt() override;
    DanmakuSearchers DanmakuSources() override;
    QCoro::Task<std::shared_ptr<IPlayerSourceResolver>> CreateSourceResolverAsync(MediaSnapshotPtr snapshot) override;

private:
    kit::Kernel& _kernel;
    OpenOverlayFunc _openOverlay;
    DanmakuSearchers _danmakuSearchers;
};

}  // namespace rz::app
