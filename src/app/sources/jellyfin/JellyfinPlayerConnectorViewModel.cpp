#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "clients/jellyfin/JellyfinClient.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
std::string Number(const std::optional<std::int32_t>& value) { return value ? std::to_string(*value) : std::string(); }
}  // namespace

JellyfinPlayerConnectorViewModel::JellyfinPlayerConnectorViewModel(JellyfinConnection connection, QObject* parent)
    : IPlayerConnectorViewModel(parent), _connection(std::move(connection)) {}

QCoro::Task<> JellyfinPlayerConnectorViewModel::InitializeAsync(
    MediaSnapshotPtr snapshot, std::shared_ptr<mpv::IMpvMediaSourceResolver> sourceResolver) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    if (!_config) _config = connectors::ReadConfigDetail<JellyfinConnectorConfig>(snapshot->Config);
    auto resolver = std::dynamic_pointer_cast<JellyfinMediaSourceResolver>(sourceResolver);
    if (!resolver) throw std::invalid_argument("Invalid source resolver type. (Parameter 'resolver')");
    _sourceResolver = resolver;
    ++_generation;
    for (auto* entry : _playlist) entry->deleteLater();
    _playlist.clear();
    _snapshot = snapshot;
    auto* item = ItemAs<jellyfin::BaseItemDto>(snapshot->Data);
    if (!item) throw std::logic_error("Snapshot data is not a BaseItemDto.");
    _currentItem = *item;
    if (_currentItem.Type == jellyfin::BaseItemKind::Episode)
        _containerId = _currentItem.SeriesId ? std::optional<std::string>(GuidText(_currentItem.SeriesId)) : std::nullopt;
    else
        _containerId = GuidText(_currentItem.Id);

    if (!snapshot->Playlist.empty()) {
        for (const auto& element : snapshot->Playlist) {
            auto* episode = ItemAs<jellyfin::BaseItemDto>(element);
            if (!episode) throw std::logic_error("A playlist element is not a BaseItemDto.");
            bool played = episode->UserData && episode->UserData->Played.value_or(false);
            auto* entry = new PlaylistEntryViewModel(*episode, GuidText(episode->Id), episode->Name.value_or("--"),
                                                     episode->IndexNumber.value_or(0), played,
                                                     [this](PlaylistEntryViewModel* e) { PlayItem(e); }, this);
            entry->SetIsPlaying(episode->Id == _currentItem.Id);
            _playlist.push_back(entry);
        }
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
    QPointer<JellyfinPlayerConnectorViewModel> alive(this);
    const auto generation = _generation;
    co_await LoadItemDetailAsync();
    if (alive && generation == _generation) co_await LoadMediaInformationAsync();
}

int JellyfinPlayerConnectorViewModel::GetCurrentIndex() const {
    std::string current = GuidText(_currentItem.Id);
    for (std::size_t i = 0; i < _playlist.size(); ++i)
        if (_playlist[i]->Key() == current) return static_cast<int>(i);
    return 0;
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::PlayNextAsync() {
    if (!_playlist.empty()) {
        int p = GetCurrentIndex();
        if (p < static_cast<int>(_playlist.size()) - 1) PlayItem(_playlist[p + 1]);
    }
    co_return;
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::PlayPreviousAsync() {
    if (!_playlist.empty()) {
        int p = GetCurrentIndex();
        if (p > 0) PlayItem(_playlist[p - 1]);
    }
    co_return;
}

void JellyfinPlayerConnectorViewModel::PlayItem(PlaylistEntryViewModel* entry) {
    if (!entry || !_snapshot || entry->Key() == GuidText(_currentItem.Id)) return;
    auto request = std::make_shared<MediaSnapshot>();
    request->Data = entry->Data();
    request->Name = entry->Name();
    request->Config = _snapshot->Config;
    request->Type = _snapshot->Type;
    request->Playlist = _snapshot->Playlist;
    request->PlayCallback = _snapshot->PlayCallback;
    emit newMediaRequest(request);
}

void JellyfinPlayerConnectorViewModel::SetLoading(bool value) {
    if (_isLoading == value) return;
    _isLoading = value;
    emit isLoadingChanged();
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::LoadItemDetailAsync() {
    const auto generation = _generation;
    QPointer<JellyfinPlayerConnectorViewModel> alive(this);  // the window may close while the request runs
    auto client = _connection.Client;
    auto userId = _config ? _config->UserId : std::nullopt;
    auto itemId = _currentItem.Id;
    SetLoading(true);
    try {
        auto fetch = [client, userId, itemId] {
            if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
            if (!itemId) throw std::runtime_error("The item has no id.");
            return client->GetItem(*itemId, userId);
        };
        auto item = co_await kit::background(fetch);
        if (!alive) co_return;
        if (generation == _generation) {
            if (!item) throw std::runtime_error("The server sent no item.");
            _currentItem = std::move(*item);
            UpdateProperties();
        }
    } catch (const std::exception& ex) {
        if (alive && generation == _generation) spdlog::error("Failed to load Jellyfin item detail. {}", ex.what());
    }
    if (alive && generation == _generation) SetLoading(false);
}

void JellyfinPlayerConnectorViewModel::UpdateProperties() {
    const auto& item = _currentItem;
    std::string prefix;
    if (item.Type == jellyfin::BaseItemKind::Episode)
        prefix = "S" + Number(item.ParentIndexNumber) + "E" + Number(item.IndexNumber) + " \xC2\xB7 ";
    std::optional<std::string> title = prefix + item.Name.value_or("");
    std::optional<std::string> subtitle =
        item.Overview ? std::string(core::Trim(*item.Overview))
                      : item.SeriesName.value_or("") + " - " + item.SeasonName.value_or("");
    if (title != _title) {
        _title = title;
        emit titleChanged();
    }
    if (subtitle != _subtitle) {
        _subtitle = subtitle;
        emit subtitleChanged();
    }
    if (item.ImageTags) {
        if (auto* tag = item.ImageTags->Find("Primary")) {
            std::string cover = _connection.Server() + "/Items/" + GuidText(item.Id) +
                                "/Images/Primary?fillWidth=640&quality=90&tag=" + tag->value_or("");
            if (cover != _cover) {
                _cover = cover;
                emit coverChanged();
            }
        }
    }
    PlayerInformationUpdatedEventArgs info;
    info.Title = _title.value_or("");
    info.Subtitle = _subtitle;
    if (_cover) info.Cover = QString::fromStdString(*_cover);
    emit propertiesUpdated(info);
}


void JellyfinPlayerConnectorViewModel::ClearMedias() {
    for (auto* media : _medias) media->deleteLater();
    _medias.clear();
    emit mediasChanged();
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::LoadMediaInformationAsync() {
    const auto generation = _generation;
    QPointer<JellyfinPlayerConnectorViewModel> alive(this);
    ClearMedias();
    auto resolver = _sourceResolver;
    auto prefer = _snapshot ? _snapshot->PreferSourceId : std::nullopt;
    try {
        if (!resolver) throw std::runtime_error("No source resolver.");
        auto sources = co_await resolver->GetSourcesAsync();
        if (!alive || generation != _generation) co_return;
        const jellyfin::MediaSourceInfo* chosen = sources && !sources->empty() ? &sources->front() : nullptr;
        if (chosen && prefer && !prefer->empty())
            for (const auto& source : *sources)
                if (source.Id == prefer) {
                    chosen = &source;
                    break;
                }
        std::vector<const jellyfin::MediaStream*> streams;
        if (chosen && chosen->MediaStreams)
            for (const auto& stream : *chosen->MediaStreams)
                if (stream.Type != jellyfin::MediaStreamType::Data) streams.push_back(&stream);
        auto typeName = [](const jellyfin::MediaStream* s) { return s->Type ? std::string(core::EnumName(*s->Type)) : std::string(); };
        std::stable_sort(streams.begin(), streams.end(), [&](const auto* a, const auto* b) {
            return MediaInformationViewModel::MediaTypeLess(typeName(a), typeName(b));
        });
        for (const auto* stream : streams) _medias.push_back(new MediaInformationViewModel(*stream, this));
        emit mediasChanged();
    } catch (const std::exception& ex) {
        if (alive && generation == _generation) spdlog::error("Failed to load media information {}", ex.what());
    }
}

}  // namespace rz::app
