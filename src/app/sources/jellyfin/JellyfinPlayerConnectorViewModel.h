#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/sources/MediaServerPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"

namespace rz::app {

// The connector of Jellyfin items: the request's playlist, next and previous by position, and the
// title, subtitle and cover of the item reloaded from the server (awaited by the initialisation).
class JellyfinPlayerConnectorViewModel : public MediaServerPlayerConnectorViewModel {
    Q_OBJECT
public:
    explicit JellyfinPlayerConnectorViewModel(JellyfinConnection connection, QObject* parent = nullptr);

    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot,
                                  std::shared_ptr<IPlayerSourceResolver> sourceResolver) override;
    QString ViewKind() const override { return QStringLiteral("Jellyfin"); }
    QCoro::Task<> PlayNextAsync() override;
    QCoro::Task<> PlayPreviousAsync() override;

    QCoro::Task<> LoadItemDetailAsync();
    // Describes the streams of the request's preferred source (else the first one) in Medias; a
    // failure is logged and leaves what was added.
    QCoro::Task<> LoadMediaInformationAsync();
    void UpdateProperties();

    const jellyfin::BaseItemDto& CurrentItem() const { return _currentItem; }
    const JellyfinConnection& Connection() const { return _connection; }

protected:
    std::string CurrentKey() const override { return GuidText(_currentItem.Id); }

private:
    JellyfinConnection _connection;
    jellyfin::BaseItemDto _currentItem;
    std::optional<JellyfinConnectorConfig> _config;
};

}  // namespace rz::app
