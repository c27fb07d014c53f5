#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "app/sources/MediaInformationViewModel.h"
#include "app/sources/PlaylistEntryViewModel.h"
#include "app/common/IPlayerConnectorViewModel.h"

namespace rz::app {

// The connector of Jellyfin items: the request's playlist, next and previous by position, and the
// title, subtitle and cover of the item reloaded from the server (awaited by the initialisation).
// A reload that a newer initialisation overtook is dropped.
class JellyfinPlayerConnectorViewModel : public IPlayerConnectorViewModel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString cover READ cover NOTIFY coverChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPlaylistAvailable READ IsPlaylistAvailable NOTIFY isPlaylistAvailableChanged)
    Q_PROPERTY(rz::kit::Command* openPanelCommand READ OpenPanelCommand CONSTANT)
    Q_PROPERTY(QList<QObject*> playlist READ playlist NOTIFY playlistChanged)
    Q_PROPERTY(QList<QObject*> medias READ medias NOTIFY mediasChanged)
public:
    explicit JellyfinPlayerConnectorViewModel(JellyfinConnection connection, QObject* parent = nullptr);

    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot,
                                  std::shared_ptr<mpv::IMpvMediaSourceResolver> sourceResolver) override;
    QString ViewKind() const override { return QStringLiteral("Jellyfin"); }
    QCoro::Task<> PlayNextAsync() override;
    QCoro::Task<> PlayPreviousAsync() override;
    std::optional<std::string> ContainerId() const override { return _containerId; }

    int GetCurrentIndex() const;
    void PlayItem(PlaylistEntryViewModel* entry);
    void OpenPanel() { emit requestOpenExtraPanel(); }
    // Runs OpenPanel; made on the first read.
    kit::Command* OpenPanelCommand() {
        if (!_openPanelCommand)
            _openPanelCommand = new kit::Command("OpenPanelCommand", kit::Command::SyncBody([this](QVariant) { OpenPanel(); }), {}, this);
        return _openPanelCommand;
    }
    QCoro::Task<> LoadItemDetailAsync();
    // Describes the streams of the request's preferred source (else the first one) in Medias; a
    // failure is logged and leaves what was added.
    QCoro::Task<> LoadMediaInformationAsync();
    void UpdateProperties();

    const std::vector<PlaylistEntryViewModel*>& Playlist() const { return _playlist; }
    const std::vector<MediaInformationViewModel*>& Medias() const { return _medias; }
    QList<QObject*> playlist() const { return {_playlist.begin(), _playlist.end()}; }
    QList<QObject*> medias() const { return {_medias.begin(), _medias.end()}; }
    // The entry that plays, for the playlist selector.
    Q_INVOKABLE int currentIndex() const { return _playlist.empty() ? -1 : GetCurrentIndex(); }
    const jellyfin::BaseItemDto& CurrentItem() const { return _currentItem; }
    const std::optional<std::string>& Title() const { return _title; }
    const std::optional<std::string>& Subtitle() const { return _subtitle; }
    const std::optional<std::string>& Cover() const { return _cover; }
    bool IsLoading() const { return _isLoading; }
    bool IsPlaylistAvailable() const { return _isPlaylistAvailable; }
    QString title() const { return QString::fromStdString(_title.value_or("")); }
    QString subtitle() const { return QString::fromStdString(_subtitle.value_or("")); }
    QString cover() const { return QString::fromStdString(_cover.value_or("")); }

signals:
    void titleChanged();
    void subtitleChanged();
    void coverChanged();
    void isLoadingChanged();
    void isPlaylistAvailableChanged();
    void playlistChanged();
    void mediasChanged();

private:
    void SetLoading(bool value);
    void ClearMedias();

    JellyfinConnection _connection;
    MediaSnapshotPtr _snapshot;
    jellyfin::BaseItemDto _currentItem;
    std::optional<JellyfinConnectorConfig> _config;
    std::shared_ptr<JellyfinMediaSourceResolver> _sourceResolver;
    std::vector<PlaylistEntryViewModel*> _playlist;
    std::vector<MediaInformationViewModel*> _medias;
    std::optional<std::string> _title, _subtitle, _cover, _containerId;
    bool _isLoading = false;
    bool _isPlaylistAvailable = false;
    kit::Command* _openPanelCommand = nullptr;
    std::uint64_t _generation = 0;  // one per initialisation; older reloads are dropped
};

}  // namespace rz::app
