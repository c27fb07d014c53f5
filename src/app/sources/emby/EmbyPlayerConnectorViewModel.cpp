/*
 * Feeds the player's view of an Emby item. InitializeAsync takes item and playlist from the
 * snapshot, then starts two loads that finish on their own; the reload replaces _currentItem and
 * refreshes the shown texts through UpdateProperties. PlayNextAsync and PlayPreviousAsync both let
 * Target pick the entry, which reads the episode number from _currentItem, and do nothing when it
 * finds none.
 */
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"

#include <stdexcept>

#include "app/servers/MediaItemMapping.h"
#include "clients/emby/UserLibraryServiceApi.h"
#include "core/Text.h"

namespace rz::app {

EmbyPlayerConnectorViewModel::EmbyPlayerConnectorViewModel(EmbyConnection connection, QObject* parent)
    : MediaServerPlayerConnectorViewModel(-1, parent), _connection(std::move(connection)) {}

QCoro::Task<> EmbyPlayerConnectorViewModel::InitializeAsync(MediaSnapshotPtr snapshot,
                                                            std::shared_ptr<IPlayerSourceResolver> sourceResolver) {
    if (!snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    // The configuration is read only while none is held, so a later initialisation keeps the first
    // one.
    if (!_config) _config = connectors::ReadConfigDetail<EmbyConnectorConfig>(snapshot->Config);
    UseResolver(sourceResolver, "sourceResolver");
    BeginInitialize(snapshot);
    auto* item = ItemAs<emby::BaseItemDto>(snapshot->Data);
    // The snapshot must carry an Emby item; the copy made next keeps the view model independent of
    // the snapshot's data.
    if (!item) throw std::logic_error("Snapshot data is not a BaseItemDto.");
    _currentItem = *item;
    // An episode's container is its season, while any other item is its own container.
    _containerId = _currentItem.Type == "Episode" ? _currentItem.SeasonId : _currentItem.Id;

    for (const auto& element : snapshot->Playlist) {
        auto* episode = ItemAs<emby::BaseItemDto>(element);
        // One wrong element ends the initialisation, before EndPlaylist and both background loads.
        if (!episode) throw std::logic_error("A playlist element is not a BaseItemDto.");
        bool played = episode->UserData && episode->UserData->Played.value_or(false);
        // Found by Id: two reads of one item are the same item.
        AddEntry(*episode, episode->Id.value_or(""), episode->Name.value_or(""), episode->IndexNumber.value_or(0),
                 played, episode->Id == _currentItem.Id);
    }
    EndPlaylist();
    // Started, not awaited: the reload and the stream descriptions finish on their own.
    connectors::AsFuture(LoadItemDetailAsync());
    connectors::AsFuture(LoadMediaInformationAsync());
    co_return;
}

// Goes by episode number first and by list position second. With the entries 1, 2 and 4 and the
// current number 2, next is 4 and previous is 1. The first hit in list order wins, from the front
// or from the back, so the nearest number is found only in an ascending playlist.
PlaylistEntryViewModel* EmbyPlayerConnectorViewModel::Target(bool next) const {
    const auto& playlist = Playlist();
    int n = _currentItem.IndexNumber.value_or(0);
    if (n != 0) {
        if (next) {
            for (auto* entry : playlist)
                if (entry->Index() > n) return entry;
        } else {
            for (auto it = playlist.rbegin(); it != playlist.rend(); ++it)
                if ((*it)->Index() < n) return *it;
        }
    }
    // Reached without a number, or when no entry has a higher or lower one. At either end of the
    // list the result is null.
    int p = GetCurrentIndex();
    int count = static_cast<int>(playlist.size());
    if (next) return p < count - 1 ? playlist[p + 1] : nullptr;
    return p > 0 ? playlist[p - 1] : nullptr;
}

QCoro::Task<> EmbyPlayerConnectorViewModel::PlayNextAsync() {
    if (auto* target = Target(true)) PlayItem(target);
    co_return;
}

QCoro::Task<> EmbyPlayerConnectorViewModel::PlayPreviousAsync() {
    if (auto* target = Target(false)) PlayItem(target);
    co_return;
}

QCoro::Task<> EmbyPlayerConnectorViewModel::LoadItemDetailAsync() {
    auto client = _connection.Client;
    auto userId = _config ? _config->UserId : std::nullopt;
    auto itemId = _currentItem.Id;
    // The fetch works on copies only, whereas the apply step below captures this and writes to the
    // view model.
    std::function<std::optional<emby::BaseItemDto>()> fetch = [client, userId, itemId] {
        if (!client) throw std::runtime_error("The Emby server is not connected.");
        return emby::UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(userId, itemId);
    };
    std::function<void(emby::BaseItemDto)> apply = [this](emby::BaseItemDto item) {
        _currentItem = std::move(item);
        UpdateProperties();
    };
    auto reload = ReloadItemAsync<emby::BaseItemDto>(std::move(fetch), std::move(apply), "Emby");
    co_await reload;
}

void EmbyPlayerConnectorViewModel::UpdateProperties() {
    const auto& item = _currentItem;
    std::string prefix;
    if (item.Type == "Episode")
        prefix = EpisodePrefix(item.ParentIndexNumber, item.IndexNumber);
    // An item without a name shows the prefix alone, or an empty title if it is no episode.
    std::optional<std::string> title = prefix + item.Name.value_or("");
    // An overview that is present but blank still wins and gives an empty subtitle; the file name
    // serves only when there is no overview.
    std::optional<std::string> subtitle =
        item.Overview ? std::optional<std::string>(std::string(core::Trim(*item.Overview))) : item.FileName;
    std::optional<std::string> cover;
    if (item.ImageTags)
        if (auto* tag = item.ImageTags->Find("Primary"))
            cover = mapping::ImageAddress(_connection.Server(), item.Id.value_or(""), "Primary", tag->value_or(""), 640,
                                          "maxWidth", 90);
    ShowProperties(std::move(title), std::move(subtitle), std::move(cover));
}

QCoro::Task<> EmbyPlayerConnectorViewModel::LoadMediaInformationAsync() {
    auto load = LoadMediasAsync(MissingStreams::Fail);
    co_await load;
}

}  // namespace rz::app
