#pragma once

#include <QPointer>
#include <QString>

#include <spdlog/spdlog.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/IPlayerConnectorViewModel.h"
#include "app/common/SnapshotItem.h"
#include "app/sources/MediaInformationViewModel.h"
#include "app/sources/PlaylistEntryViewModel.h"
#include "ui-kit/Background.h"

namespace rz::app {

// What the connectors of media-server items have in common: the request's playlist, the title,
// subtitle and cover of the item reloaded from the server, the stream descriptions of its media
// source and the extra panel. A reload that a newer initialisation overtook is dropped.
class MediaServerPlayerConnectorViewModel : public IPlayerConnectorViewModel {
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
    std::optional<std::string> ContainerId() const override { return _containerId; }

    // The position of the playing item in the playlist.
    int GetCurrentIndex() const;
    // Requests the entry's item, unless it is the one that plays.
    void PlayItem(PlaylistEntryViewModel* entry);
    void OpenPanel() { emit requestOpenExtraPanel(); }
    // Runs OpenPanel; made on the first read.
    kit::Command* OpenPanelCommand();

    const std::vector<PlaylistEntryViewModel*>& Playlist() const { return _playlist; }
    const std::vector<MediaInformationViewModel*>& Medias() const { return _medias; }
    QList<QObject*> playlist() const { return {_playlist.begin(), _playlist.end()}; }
    QList<QObject*> medias() const { return {_medias.begin(), _medias.end()}; }
    // The entry that plays, for the playlist selector.
    Q_INVOKABLE int currentIndex() const { return _playlist.empty() ? -1 : GetCurrentIndex(); }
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

protected:
    // missingIndex: what GetCurrentIndex gives when the playing item is not in the playlist.
    MediaServerPlayerConnectorViewModel(int missingIndex, QObject* parent);

    // The key of the playing item, as its playlist entry has it.
    virtual std::string CurrentKey() const = 0;

    // Starts an initialisation with the request: a new generation and an empty playlist.
    void BeginInitialize(MediaSnapshotPtr snapshot);
    // Adds the entry of a playlist item.
    void AddEntry(SnapshotItem data, std::string key, std::string name, int index, bool played, bool playing);
    // Announces the playlist the entries make (when the request has one) and whether it can be shown.
    void EndPlaylist();
    void SetLoading(bool value);
    void ClearMedias();
    // Shows the texts of the item that plays and announces them; a cover without value keeps the last.
    void ShowProperties(std::optional<std::string> title, std::optional<std::string> subtitle,
                        std::optional<std::string> cover);
    // "S1E2 · ", the title's prefix for an episode; a missing number stays empty.
    static std::string EpisodePrefix(const std::optional<std::int32_t>& season,
                                     const std::optional<std::int32_t>& episode);

    // Fetches the playing item again in the background and hands it to apply, unless a newer
    // initialisation or the connector's end overtook the request. Failures are logged with `what`.
    template <class Item>
    QCoro::Task<> ReloadItemAsync(std::function<std::optional<Item>()> fetch, std::function<void(Item)> apply,
                                  std::string what) {
        const auto generation = _generation;
        QPointer<MediaServerPlayerConnectorViewModel> alive(this);  // the window may close while the request runs
        SetLoading(true);
        try {
            auto item = co_await kit::background(fetch);
            if (!alive) co_return;
            if (generation == _generation) {
                if (!item) throw std::runtime_error("The server sent no item.");
                apply(std::move(*item));
            }
        } catch (const std::exception& ex) {
            if (alive && generation == _generation) spdlog::error("Failed to load {} item detail. {}", what, ex.what());
        }
        if (alive && generation == _generation) SetLoading(false);
    }

    // Takes the stream descriptions of the resolver that plays the request; throws
    // std::invalid_argument "Invalid source resolver type. (Parameter '<parameter>')" for a resolver
    // that has none (no media server's).
    void UseResolver(const std::shared_ptr<IPlayerSourceResolver>& resolver, const char* parameter);

    // What LoadMediasAsync makes of a request whose source is missing or lists no streams.
    enum class MissingStreams { Fail, Empty };
    // Describes the streams of the request's preferred media source (else the first one) in Medias,
    // video first, then audio, subtitles and the rest; a failure is logged and leaves what was added.
    QCoro::Task<> LoadMediasAsync(MissingStreams missing);

    MediaSnapshotPtr _snapshot;
    std::optional<std::string> _containerId;
    std::uint64_t _generation = 0;  // one per initialisation; older reloads are dropped
    std::shared_ptr<IServerStreamDescriptions> _streams;  // of the resolver that plays the request

private:
    int _missingIndex;
    std::vector<PlaylistEntryViewModel*> _playlist;
    std::vector<MediaInformationViewModel*> _medias;
    std::optional<std::string> _title, _subtitle, _cover;
    bool _isLoading = false;
    bool _isPlaylistAvailable = false;
    kit::Command* _openPanelCommand = nullptr;
};

}  // namespace rz::app
