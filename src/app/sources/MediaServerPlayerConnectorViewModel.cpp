#include "app/sources/MediaServerPlayerConnectorViewModel.h"

#include <algorithm>
#include <stdexcept>

namespace rz::app {

MediaServerPlayerConnectorViewModel::MediaServerPlayerConnectorViewModel(int missingIndex, QObject* parent)
    : IPlayerConnectorViewModel(parent), _missingIndex(missingIndex) {}

kit::Command* MediaServerPlayerConnectorViewModel::OpenPanelCommand() {
    if (!_openPanelCommand)
        _openPanelCommand = new kit::Command("OpenPanelCommand", kit::Command::SyncBody([this](QVariant) { OpenPanel(); }), {}, this);
    return _openPanelCommand;
}

int MediaServerPlayerConnectorViewModel::GetCurrentIndex() const {
    const std::string current = CurrentKey();
    for (std::size_t i = 0; i < _playlist.size(); ++i)
        if (_playlist[i]->Key() == current) return static_cast<int>(i);
    return _missingIndex;
}

void MediaServerPlayerConnectorViewModel::PlayItem(PlaylistEntryViewModel* entry) {
    if (!entry || !_snapshot || entry->Key() == CurrentKey()) return;
    auto request = std::make_shared<MediaSnapshot>();
    request->Data = entry->Data();
    request->Name = entry->Name();
    request->Config = _snapshot->Config;
    request->Type = _snapshot->Type;
    request->Playlist = _snapshot->Playlist;
    request->PlayCallback = _snapshot->PlayCallback;
    emit newMediaRequest(request);
}

void MediaServerPlayerConnectorViewModel::BeginInitialize(MediaSnapshotPtr snapshot) {
    ++_generation;
    for (auto* entry : _playlist) entry->deleteLater();
    _playlist.clear();
    _snapshot = std::move(snapshot);
}

void MediaServerPlayerConnectorViewModel::AddEntry(SnapshotItem data, std::string key, std::string name, int index,
                                                   bool played, bool playing) {
    auto* entry = new PlaylistEntryViewModel(std::move(data), std::move(key), std::move(name), index, played,
                                             [this](PlaylistEntryViewModel* e) { PlayItem(e); }, this);
    entry->SetIsPlaying(playing);
    _playlist.push_back(entry);
}

void MediaServerPlayerConnectorViewModel::EndPlaylist() {
    if (_snapshot && !_snapshot->Playlist.empty()) {
        emit playlistChanged();
        int p = GetCurrentIndex();
        int count = static_cast<int>(_playlist.size());
        PlaylistInitializedEventArgs args;
        if (p > 0) args.PreviousName = _playlist[p - 1]->Name();
        if (p < count - 1) args.NextName = _playlist[p + 1]->Name();
        args.HasPrevious = p > 0;
        args.HasNext = p < count - 1;
        emit playlistInitialized(args);
    }
    bool available = _playlist.size() > 1;
    if (available != _isPlaylistAvailable) {
        _isPlaylistAvailable = available;
        emit isPlaylistAvailableChanged();
    }
}

void MediaServerPlayerConnectorViewModel::SetLoading(bool value) {
    if (_isLoading == value) return;
    _isLoading = value;
    emit isLoadingChanged();
}

void MediaServerPlayerConnectorViewModel::ClearMedias() {
    for (auto* media : _medias) media->deleteLater();
    _medias.clear();
    emit mediasChanged();
}

std::string MediaServerPlayerConnectorViewModel::EpisodePrefix(const std::optional<std::int32_t>& season,
                                                               const std::optional<std::int32_t>& episode) {
    const auto number = [](const std::optional<std::int32_t>& value) {
        return value ? std::to_string(*value) : std::string();
    };
    std::string prefix = "S";
    prefix += number(season);
    prefix += 'E';
    prefix += number(episode);
    prefix += " \xC2\xB7 ";
    return prefix;
}

void MediaServerPlayerConnectorViewModel::ShowProperties(std::optional<std::string> title,
                                                         std::optional<std::string> subtitle,
                                                         std::optional<std::string> cover) {
    if (title != _title) {
        _title = std::move(title);
        emit titleChanged();
    }
    if (subtitle != _subtitle) {
        _subtitle = std::move(subtitle);
        emit subtitleChanged();
    }
    if (cover && cover != _cover) {
        _cover = std::move(cover);
        emit coverChanged();
    }
    PlayerInformationUpdatedEventArgs info;
    info.Title = _title.value_or("");
    info.Subtitle = _subtitle;
    if (_cover) info.Cover = QString::fromStdString(*_cover);
    emit propertiesUpdated(info);
}

void MediaServerPlayerConnectorViewModel::UseResolver(const std::shared_ptr<IPlayerSourceResolver>& resolver,
                                                      const char* parameter) {
    auto* streams = resolver ? resolver->StreamDescriptions() : nullptr;
    if (!streams)
        throw std::invalid_argument(std::string("Invalid source resolver type. (Parameter '") + parameter + "')");
    _streams = std::shared_ptr<IServerStreamDescriptions>(resolver, streams);
}

QCoro::Task<> MediaServerPlayerConnectorViewModel::LoadMediasAsync(MissingStreams missing) {
    const auto generation = _generation;
    QPointer<MediaServerPlayerConnectorViewModel> alive(this);
    ClearMedias();
    auto prefer = _snapshot ? _snapshot->PreferSourceId : std::nullopt;
    auto streams = _streams;
    try {
        if (!streams) throw std::runtime_error("No source resolver.");
        auto sources = co_await streams->GetDescribedSourcesAsync();
        if (!alive || generation != _generation) co_return;
        const DescribedSource* chosen = sources && !sources->empty() ? &sources->front() : nullptr;
        if (chosen && prefer && !prefer->empty())
            for (const auto& source : *sources)
                if (source.Id == prefer) {
                    chosen = &source;
                    break;
                }
        if (missing == MissingStreams::Fail) {
            if (!chosen) throw std::runtime_error("The item has no media source.");
            if (!chosen->Streams) throw std::runtime_error("The media source lists no streams.");
        }
        std::vector<StreamFacts> described;
        if (chosen && chosen->Streams) described = *chosen->Streams;
        std::stable_sort(described.begin(), described.end(), [](const StreamFacts& a, const StreamFacts& b) {
            return MediaTypeLess(a.TypeName.value_or(""), b.TypeName.value_or(""));
        });
        for (const auto& stream : described) _medias.push_back(new MediaInformationViewModel(stream, this));
        emit mediasChanged();
    } catch (const std::exception& ex) {
        if (alive && generation == _generation) spdlog::error("Failed to load media information {}", ex.what());
    }
}

}  // namespace rz::app
