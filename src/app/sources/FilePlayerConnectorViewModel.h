#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/SnapshotItem.h"
#include "app/sources/PlaylistEntryViewModel.h"
#include "app/common/IPlayerConnectorViewModel.h"

namespace rz::app {

// The mechanics that the local-folder, SMB and WebDAV connectors share: the playlist of the request
// in its own order, the current entry by key, next and previous by position, a picked entry as a
// new request, and the title and subtitle of what plays. Each source says how it reads its request.
class FilePlayerConnectorViewModel : public IPlayerConnectorViewModel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool isPlaylistAvailable READ IsPlaylistAvailable NOTIFY isPlaylistAvailableChanged)
    Q_PROPERTY(rz::kit::Command* openPanelCommand READ OpenPanelCommand CONSTANT)
    Q_PROPERTY(QList<QObject*> playlist READ playlist NOTIFY playlistChanged)
public:
    using IPlayerConnectorViewModel::IPlayerConnectorViewModel;

    QCoro::Task<> InitializeAsync(MediaSnapshotPtr snapshot,
                                  std::shared_ptr<IPlayerSourceResolver> sourceResolver) override;
    QCoro::Task<> PlayNextAsync() override;
    QCoro::Task<> PlayPreviousAsync() override;
    std::optional<std::string> ContainerId() const override { return _containerId; }

    // The position of the first entry whose key is the current one, else 0; std::logic_error for an
    // empty playlist.
    int GetCurrentIndex() const;
    void PlayItem(PlaylistEntryViewModel* entry);
    void OpenPanel() { emit requestOpenExtraPanel(); }
    // Runs OpenPanel; made on the first read.
    kit::Command* OpenPanelCommand() {
        if (!_openPanelCommand)
            _openPanelCommand = new kit::Command("OpenPanelCommand", kit::Command::SyncBody([this](QVariant) { OpenPanel(); }), {}, this);
        return _openPanelCommand;
    }

    const std::vector<PlaylistEntryViewModel*>& Playlist() const { return _playlist; }
    const std::optional<std::string>& Title() const { return _title; }
    const std::optional<std::string>& Subtitle() const { return _subtitle; }
    bool IsPlaylistAvailable() const { return _isPlaylistAvailable; }
    QString title() const { return QString::fromStdString(_title.value_or("")); }
    QString subtitle() const { return QString::fromStdString(_subtitle.value_or("")); }
    QList<QObject*> playlist() const { return {_playlist.begin(), _playlist.end()}; }
    // The entry that plays, for the playlist selector; -1 when the playlist is empty.
    Q_INVOKABLE int currentIndex() const { return _playlist.empty() ? -1 : GetCurrentIndex(); }

signals:
    void titleChanged();
    void subtitleChanged();
    void isPlaylistAvailableChanged();
    void playlistChanged();

protected:
    struct Element {
        std::string Key, Name;
    };
    // The current item's key, title, subtitle and container (throws when the request is unusable).
    virtual void ReadCurrent(const MediaSnapshot& snapshot) = 0;
    // The key and name of one element of the request's playlist.
    virtual Element ReadElement(const SnapshotItem& element) const = 0;
    // The fields of a new request for the entry (Path and Name).
    virtual void FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const = 0;
    // The cover step, after the playlist and before propertiesUpdated; the cover's address for it
    // (none by default: only the local folder has a cover).
    virtual QCoro::Task<QVariant> LoadCoverAsync() { co_return QVariant(); }

    void SetTexts(std::optional<std::string> title, std::optional<std::string> subtitle);
    std::string _currentKey;
    std::optional<std::string> _containerId;

private:
    void ClearPlaylist();

    MediaSnapshotPtr _snapshot;
    std::vector<PlaylistEntryViewModel*> _playlist;
    std::optional<std::string> _title, _subtitle;
    bool _isPlaylistAvailable = false;
    kit::Command* _openPanelCommand = nullptr;
    std::uint64_t _generation = 0;  // one per initialisation
};

}  // namespace rz::app
