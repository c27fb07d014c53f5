/*
 * Brings a Jellyfin item and its playlist to the player view. InitializeAsync runs first: it reads
 * the configuration and the current item from the snapshot, fills the playlist, shows the item's
 * properties, reloading the item unless the snapshot is fresh, and then has its streams described.
 * _currentItem is the shared state: a reload replaces it and UpdateProperties turns it into title,
 * subtitle and cover. Next and previous move by position in that playlist.
 */
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"

#include <stdexcept>

#include "app/servers/MediaItemMapping.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/Text.h"

namespace rz::app {

JellyfinPlayerConnectorViewModel::JellyfinPlayerConnectorViewModel(JellyfinConnection connection, QObject* parent)
    : MediaServerPlayerConnectorViewModel(0, parent), _connection(std::move(connection)) {}

QCoro::Task<> JellyfinPlayerConnectorViewModel::InitializeAsync(
    MediaSnapshotPtr snapshot, std::shared_ptr<IPlayerSourceResolver> sourceResolver) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    // Read on the first initialisation and kept for later ones; LoadItemDetailAsync takes the user
    // id from it.
    if (!_config) _config = connectors::ReadConfigDetail<JellyfinConnectorConfig>(snapshot->Config);
    UseResolver(sourceResolver, "resolver");
    BeginInitialize(snapshot);
    auto* item = ItemAs<jellyfin::BaseItemDto>(snapshot->Data);
    if (!item) throw std::logic_error("Snapshot data is not a BaseItemDto.");
    _currentItem = *item;
    // An episode belongs to its series, anything else is its own container. An episode without a
    // SeriesId gets no container at all, since GuidText would turn the missing id into an empty
    // text.
    if (_currentItem.Type == jellyfin::BaseItemKind::Episode)
        _containerId = _currentItem.SeriesId ? std::optional<std::string>(GuidText(_currentItem.SeriesId)) : std::nullopt;
    else
        _containerId = GuidText(_currentItem.Id);

    for (const auto& element : snapshot->Playlist) {
        auto* episode = ItemAs<jellyfin::BaseItemDto>(element);
        if (!episode) throw std::logic_error("A playlist element is not a BaseItemDto.");
        bool played = episode->UserData && episode->UserData->Played.value_or(false);
        AddEntry(*episode, GuidText(episode->Id), episode->Name.value_or("--"), episode->IndexNumber.value_or(0), played,
                 episode->Id == _currentItem.Id);
    }
    EndPlaylist();
    // The wait below may outlast this object or a newer initialisation, so both are noted before
    // it.
    QPointer<JellyfinPlayerConnectorViewModel> alive(this);
    const auto generation = _generation;
    // A record read just now for this request is not read again.
    if (snapshot->IsDataFresh) {
        UpdateProperties();
        SetLoading(false);  // a reload of the item before is dropped
    } else {
        co_await LoadItemDetailAsync();
    }
    // The pointer is tested first because reading _generation through a deleted object would be
    // undefined. A changed _generation means this run is outdated, and its media load is skipped.
    if (alive && generation == _generation) co_await LoadMediaInformationAsync();
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::PlayNextAsync() {
    const auto& playlist = Playlist();
    if (!playlist.empty()) {
        int p = GetCurrentIndex();
        // The last entry has no next: with 3 entries and p = 2, 2 < 2 fails and nothing plays.
        if (p < static_cast<int>(playlist.size()) - 1) PlayItem(playlist[p + 1]);
    }
    co_return;
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::PlayPreviousAsync() {
    const auto& playlist = Playlist();
    if (!playlist.empty()) {
        int p = GetCurrentIndex();
        if (p > 0) PlayItem(playlist[p - 1]);
    }
    co_return;
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::LoadItemDetailAsync() {
    // The fetch gets copies and does not capture this, so it can run without touching the view
    // model.
    auto client = _connection.Client;
    auto userId = _config ? _config->UserId : std::nullopt;
    auto itemId = _currentItem.Id;
    std::function<std::optional<jellyfin::BaseItemDto>()> fetch = [client, userId, itemId] {
        // Thrown when the fetch runs, so a missing client or id fails in the same way as a failed
        // request.
        if (!client) throw std::runtime_error("The Jellyfin server is not connected.");
        if (!itemId) throw std::runtime_error("The item has no id.");
        return client->GetItem(*itemId, userId);
    };
    std::function<void(jellyfin::BaseItemDto)> apply = [this](jellyfin::BaseItemDto item) {
        _currentItem = std::move(item);
        UpdateProperties();
    };
    auto reload = ReloadItemAsync<jellyfin::BaseItemDto>(std::move(fetch), std::move(apply), "Jellyfin");
    co_await reload;
}

void JellyfinPlayerConnectorViewModel::UpdateProperties() {
    const auto& item = _currentItem;
    std::string prefix;
    if (item.Type == jellyfin::BaseItemKind::Episode)
        prefix = EpisodePrefix(item.ParentIndexNumber, item.IndexNumber);
    std::optional<std::string> title = prefix + item.Name.value_or("");
    // An overview that is present wins; without one the line is made of series and season, such as
    // "Series - Season 1".
    std::optional<std::string> subtitle =
        item.Overview ? std::string(core::Trim(*item.Overview))
                      : item.SeriesName.value_or("") + " - " + item.SeasonName.value_or("");
    // Stays empty unless the item has a "Primary" image tag.
    std::optional<std::string> cover;
    if (item.ImageTags)
        if (auto* tag = item.ImageTags->Find("Primary"))
            cover = mapping::ImageAddress(_connection.Server(), GuidText(item.Id), "Primary", tag->value_or(""), 640,
                                          "fillWidth", 90);
    ShowProperties(std::move(title), std::move(subtitle), std::move(cover));
}

QCoro::Task<> JellyfinPlayerConnectorViewModel::LoadMediaInformationAsync() {
    auto load = LoadMediasAsync(MissingStreams::Empty);
    co_await load;
}

}  // namespace rz::app
