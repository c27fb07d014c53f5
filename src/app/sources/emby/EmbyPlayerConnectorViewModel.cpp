#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "clients/emby/UserLibraryServiceApi.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {

namespace {
std::string Number(const std::optional<std::int32_t>& value) { return value ? std::to_string(*value) : std::string(); }
}  // namespace

EmbyPlayerConnectorViewModel::EmbyPlayerConnectorViewModel(EmbyConnection connection, QObject* parent)
    : IPlayerConnectorViewModel(parent), _connection(std::move(connection)) {}

QCoro::Task<> EmbyPlayerConnectorViewModel::InitializeAsync(MediaSnapshotPtr snapshot,
                                                            std::shared_ptr<mpv::IMpvMediaSourceResolver> sourceResolver) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    if (!_config) _config = connectors::ReadConfigDetail<EmbyConnectorConfig>(snapshot->Config);
    auto resolver = std::dynamic_pointer_cast<EmbyMediaSourceResolver>(sourceResolver);
    if (!resolver) throw std::invalid_argument("Invalid source resolver type. (Parameter 'sourceResolver')");
    _sourceResolver = resolver;
    ++_generation;
    for (auto* entry : _playlist) entry->deleteLater();
    _playlist.clear();
    _snapshot = snapshot;
    auto* item = ItemAs<emby::BaseItemDto>(snapshot->Data);
    if (!item) throw std::logic_error("Snapshot data is not a BaseItemDto.");
    _currentItem = *item;
    _containerId = _currentItem.Type == "Episode" ? _currentItem.SeasonId : _currentItem.Id;

    if (!snapshot->Playlist.empty()) {
        for (const auto& element : snapshot->Playlist) {
            auto* episode = ItemAs<emby::BaseItemDto>(element);
            if (!episode) throw std::logic_error("A playlist element is not a BaseItemDto.");
            bool played = episode->UserData && episode->UserData->Played.value_or(false);
            auto* entry = new PlaylistEntryViewModel(*episode, episode->Id.value_or(""), episode->Name.value_or(""),
                                                     episode->IndexNumber.value_or(0), played,
                                                     [this](PlaylistEntryViewModel* e) { PlayItem(e); }, this);
            // Found by Id: two reads of one item are the same item.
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
    // Started, not awaited: the reload and the stream descriptions finish on their own.
    connectors::AsFuture(LoadItemDetailAsync());
    connectors::AsFuture(LoadMediaInformationAsync());
    co_return;
}

int EmbyPlayerConnectorViewModel::GetCurrentIndex() const {
    for (std::size_t i = 0; i < _playlist.size(); ++i)
        if (_playlist[i]->Key() == _currentItem.Id.value_or("")) return static_cast<int>(i);
    return -1;
}

PlaylistEntryViewModel* EmbyPlayerConnectorViewModel::Target(bool next) const {
    int n = _currentItem.IndexNumber.value_or(0);
    if (n != 0) {
        if (next) {
            for (auto* entry : _playlist)
                if (entry->Index() > n) return entry;
        } else {
            for (auto it = _playlist.rbegin(); it != _playlist.rend(); ++it)
                if ((*it)->Index() < n) return *it;
        }
    }
    int p = GetCurrentIndex();
    int count = static_cast<int>(_playlist.size());
    if (next) return p < count - 1 ? _playlist[p + 1] : nullptr;
    return p > 0 ? _playlist[p - 1] : nullptr;
}

QCoro::Task<> EmbyPlayerConnectorViewModel::PlayNextAsync() {
    if (auto* target = Target(true)) PlayItem(target);
    co_return;
}

QCoro::Task<> EmbyPlayerConnectorViewModel::PlayPreviousAsync() {
    if (auto* target = Target(false)) PlayItem(target);
    co_return;
}

void EmbyPlayerConnectorViewModel::PlayItem(PlaylistEntryViewModel* entry) {
    if (!entry || !_snapshot || entry->Key() == _currentItem.Id.value_or("")) return;
    auto request = std::make_shared<MediaSnapshot>();
    request->Data = entry->Data();
    request->Name = entry->Name();
    request->Config = _snapshot->Config;
    request->Type = _snapshot->Type;
    request->Playlist = _snapshot->Playlist;
    request->PlayCallback = _snapshot->PlayCallback;
    emit newMediaRequest(request);
}

void EmbyPlayerConnectorViewModel::SetLoading(bool value) {
    if (_isLoading == value) return;
    _isLoading = value;
    emit isLoadingChanged();
}

QCoro::Task<> EmbyPlayerConnectorViewModel::LoadItemDetailAsync() {
    const auto generation = _generation;
    QPointer<EmbyPlayerConnectorViewModel> alive(this);  // the window may close while the request runs
    auto client = _connection.Client;
    auto userId = _config ? _config->UserId : std::nullopt;
    auto itemId = _currentItem.Id;
    SetLoading(true);
    try {
        auto fetch = [client, userId, itemId] {
            if (!client) throw std::runtime_error("The Emby server is not connected.");
            return emby::UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(userId, itemId);
        };
        auto item = co_await kit::background(fetch);
        if (!alive) co_return;
        if (generation == _generation) {
            if (!item) throw std::runtime_error("The server sent no item.");
            _currentItem = std::move(*item);
            UpdateProperties();
        }
    } catch (const std::exception& ex) {
        if (alive && generation == _generation) spdlog::error("Failed to load Emby item detail. {}", ex.what());
    }
    if (alive && generation == _generation) SetLoading(false);
}

void EmbyPlayerConnectorViewModel::UpdateProperties() {
    const auto& item = _currentItem;
    std::string prefix;
    if (item.Type == "Episode")
        prefix = "S" + Number(item.ParentIndexNumber) + "E" + Number(item.IndexNumber) + " \xC2\xB7 ";
    std::optional<std::string> title = prefix + item.Name.value_or("");
    std::optional<std::string> subtitle =
        item.Overview ? std::optional<std::string>(std::string(core::Trim(*item.Overview))) : item.FileName;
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
            std::string cover = _connection.Server() + "/Items/" + item.Id.value_or("") +
                                "/Images/Primary?maxWidth=640&quality=90&tag=" + tag->value_or("");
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


void EmbyPlayerConnectorViewModel::ClearMedias() {
    for (auto* media : _medias) media->deleteLater();
    _medias.clear();
    emit mediasChanged();
}

QCoro::Task<> EmbyPlayerConnectorViewModel::LoadMediaInformationAsync() {
    const auto generation = _generation;
    QPointer<EmbyPlayerConnectorViewModel> alive(this);
    ClearMedias();
    auto resolver = _sourceResolver;
    auto prefer = _snapshot ? _snapshot->PreferSourceId : std::nullopt;
    try {
        if (!resolver) throw std::runtime_error("No source resolver.");
        auto sources = co_await resolver->GetSourcesAsync();
        if (!alive || generation != _generation) co_return;
        if (!sources || sources->empty()) throw std::runtime_error("The item has no media source.");
        const emby::MediaSourceInfo* chosen = &sources->front();
        if (prefer && !prefer->empty())
            for (const auto& source : *sources)
                if (source.Id == prefer) {
                    chosen = &source;
                    break;
                }
        if (!chosen->MediaStreams) throw std::runtime_error("The media source lists no streams.");
        std::vector<const emby::MediaStream*> streams;
        for (const auto& stream : *chosen->MediaStreams)
            if (stream && stream->Type != emby::MediaStreamType::Unknown && stream->Type != emby::MediaStreamType::Attachment &&
                stream->Type != emby::MediaStreamType::Data)
                streams.push_back(&*stream);
        std::stable_sort(streams.begin(), streams.end(), [](const auto* a, const auto* b) {
            return MediaInformationViewModel::MediaTypeLess(std::string(core::EnumName(a->Type)), std::string(core::EnumName(b->Type)));
        });
        for (const auto* stream : streams) _medias.push_back(new MediaInformationViewModel(*stream, this));
        emit mediasChanged();
    } catch (const std::exception& ex) {
        if (alive && generation == _generation) spdlog::error("Failed to load media information {}", ex.what());
    }
}

}  // namespace rz::app
