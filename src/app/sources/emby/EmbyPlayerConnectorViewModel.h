#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/sources/MediaServerPlayerConnectorViewModel.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"

namespace rz::app {

// The connector of Emby items: the season's episodes of the request as the playlist, next and
// previous by episode number, and the title, subtitle and cover of the item reloaded from the
// server (started by the initialisation, not awaited).
class EmbyPlayerConnectorViewModel : public MediaServerPlayerConnectorViewModel {
    Q_OBJECT
public:
    explicit EmbyPlayerConnectorViewModel(EmbyConnection connection, QObject* parent = nullptr);

    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot,
                                  std::shared_ptr<IPlayerSourceResolver> sourceResolver) override;
    QString ViewKind() const override { return QStringLiteral("Emby"); }
    QCoro::Task<> PlayNextAsync() override;
    QCoro::Task<> PlayPreviousAsync() override;

    QCoro::Task<> LoadItemDetailAsync();
    // Describes the streams of the request's preferred source (else the first one) in Medias; a
    // failure is logged and leaves what was added.
    QCoro::Task<> LoadMediaInformationAsync();
    void UpdateProperties();

    const emby::BaseItemDto& CurrentItem() const { return _currentItem; }
    const EmbyConnection& Connection() const { return _connection; }

protected:
    std::string CurrentKey() const override { return _currentItem.Id.value_or(""); }

private:
    PlaylistEntryViewModel* Target(bool next) const;

    EmbyConnection _connection;
    emby::BaseItemDto _currentItem;
    std::optional<EmbyConnectorConfig> _config;
};

}  // namespace rz::app
