/*
 * Loads, refreshes and plays the episodes of one season and passes the season's played mark down
 * to them. Loading and refreshing share FetchEpisodesAsync, which turns a failure into an empty
 * optional, so neither handles errors itself. After a suspension the code checks a QPointer to the
 * season before touching members, because the entry may have been destroyed meanwhile.
 * SpreadPlayed writes a mark into the loaded episodes, whether the server accepted it or
 * SetPlayedMark set it locally.
 */
#include "app/library/items/SeasonItemViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

SeasonItemViewModel::SeasonItemViewModel(LibraryContextPtr context, MediaItem season, MediaItem series,
                                         EpisodeItemViewModel::Actions episodeActions, QObject* parent)
    : MediaBaseViewModel(std::move(context), std::move(season), parent),
      _series(std::move(series)),
      _episodeActions(std::move(episodeActions)),
      _items(new ItemListModel(this)),
      _name(QString::fromStdString(Data().Name)) {
    UpdateState();
}

kit::Command* SeasonItemViewModel::LoadItemsCommand() {
    return kit::Command::Lazy(_loadItemsCommand, this, "LoadItemsCommand", [this](QVariant) { return LoadItemsAsync(); });
}

kit::Command* SeasonItemViewModel::RefreshItemsCommand() {
    return kit::Command::Lazy(_refreshItemsCommand, this, "RefreshItemsCommand",
                              [this](QVariant) { return RefreshItemsAsync(); });
}

QCoro::Task<std::optional<SeasonItemViewModel::Episodes>> SeasonItemViewModel::FetchEpisodesAsync() {
    QPointer<SeasonItemViewModel> self(this);
    auto context = Context();
    auto seriesId = _series.Id;
    // The ids are copied before the first suspension, so the background call and the log line in
    // the catch block work without the season entry.
    auto seasonId = Data().Id;
    try {
        auto server = co_await context->GetServerAsync();
        if (!self || !server) co_return std::nullopt;
        // Caught below, so a missing series id is logged and ends like a failed request.
        if (seriesId.empty()) throw std::invalid_argument("The season's series has no id.");
        auto fetch = [server, seriesId, seasonId] { return server->GetEpisodes(seriesId, seasonId); };
        auto episodes = co_await kit::background(fetch);
        co_return Episodes{server, std::move(episodes)};
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, "Failed to load items for season " + seasonId);
    }
    co_return std::nullopt;
}

QCoro::Task<> SeasonItemViewModel::LoadItemsAsync() {
    // A season with entries is not loaded again, and a call during a running load does nothing.
    // After a failure or an empty answer the list is still empty, so a later call tries again.
    if (!_items->IsEmpty() || _isLoading) co_return;
    QPointer<SeasonItemViewModel> self(this);
    SetProperty(_isLoading, true, &SeasonItemViewModel::isLoadingChanged);
    auto fetched = co_await FetchEpisodesAsync();
    if (!self) co_return;
    if (fetched) {
        for (auto& item : fetched->Items) {
            auto* episode = new EpisodeItemViewModel(Context(), *fetched->Server, std::move(item), _episodeActions);
            _items->Insert(_items->Count(), episode);
        }
        // The items were moved from, but the vector keeps its length: twelve episodes still count
        // as 12.
        SetProperty(_totalCount, static_cast<int>(fetched->Items.size()), &SeasonItemViewModel::totalCountChanged);
        if (!fetched->Items.empty()) emit itemsUpdated();
    }
    // Reached after a failure too, so isLoading does not stay set. isNoItems is then true, just as
    // for a season without episodes.
    SetProperty(_isLoading, false, &SeasonItemViewModel::isLoadingChanged);
    SetProperty(_isNoItems, _items->IsEmpty(), &SeasonItemViewModel::isNoItemsChanged);
}

QCoro::Task<> SeasonItemViewModel::RefreshItemsAsync() {
    if (_isRefreshing || _isLoading || _items->IsEmpty()) co_return;
    QPointer<SeasonItemViewModel> self(this);
    _isRefreshing = true;
    auto fetched = co_await FetchEpisodesAsync();
    if (!self) co_return;
    if (fetched) {
        // Matches by id and neither adds nor removes entries: with episodes A and B loaded and B
        // and C returned, just B is updated.
        for (const auto& item : fetched->Items)
            for (auto* entry : _items->Items()) {
                // LoadItemsAsync fills the list with episodes; the unchecked cast is valid only
                // while no other type is inserted.
                auto* episode = static_cast<EpisodeItemViewModel*>(entry);
                if (episode->Data().Id != item.Id) continue;
                episode->UpdatePlayProperties(item);
                break;
            }
        if (!fetched->Items.empty()) emit itemsUpdated();
    }
    _isRefreshing = false;
}

QCoro::Task<> SeasonItemViewModel::PlayEpisodeAsync(const EpisodeItemViewModel* episode) {
    if (!episode) co_return;
    QPointer<SeasonItemViewModel> self(this);
    auto context = Context();
    try {
        auto server = co_await context->GetServerAsync();
        if (!self || !server) co_return;
        auto snapshot = std::make_shared<MediaSnapshot>();
        auto episodeId = episode->Data().Id;
        auto seriesId = _series.Id;
        auto seasonId = Data().Id;
        auto name = episode->Data().Name;
        // Both requests form one background step: if either throws, no player is opened and the
        // failure is shown.
        auto fetch = [server, episodeId, seriesId, seasonId] {
            return std::make_pair(server->GetPlaybackItem(episodeId), server->GetSeasonPlaylist(seriesId, seasonId));
        };
        auto fetched = co_await kit::background(fetch);
        if (!self) co_return;
        snapshot->Data = std::move(fetched.first);
        snapshot->IsDataFresh = true;
        snapshot->Playlist = std::move(fetched.second);
        snapshot->Name = name;
        snapshot->Config = context->Config().value_or(ConnectorConfig{});
        snapshot->Type = server->Type();
        auto open = context->OpenPlayerAsync(std::move(snapshot));
        co_await open;
    } catch (const std::exception& error) {
        ShowPlayFailure(*context, error, "Failed to play the episode.");
    }
}

void SeasonItemViewModel::SpreadPlayed(bool played) {
    for (auto* entry : _items->Items()) {
        auto* episode = static_cast<EpisodeItemViewModel*>(entry);
        // Changes Played in a copy of the item, so the other user data stays as loaded. Without
        // loaded episodes nothing happens.
        auto item = episode->Data();
        item.UserData.Played = played;
        episode->UpdatePlayProperties(item);
    }
}

void SeasonItemViewModel::SetPlayedMark(bool played) {
    auto season = Data();
    season.UserData.Played = played;
    SetData(std::move(season));
    SetIsPlayed(played);
    SpreadPlayed(played);
}

void SeasonItemViewModel::OnMarkPlayed() {
    // A mark the server refused is not spread.
    if (!LastMarkAccepted() || !IsPlayed()) return;
    SpreadPlayed(true);
    // The Trakt action is optional and runs once for the season, not once per episode. Unmarking
    // does not call it.
    if (_episodeActions.TraktSync) _episodeActions.TraktSync();
}

void SeasonItemViewModel::OnMarkUnplayed() {
    if (!LastMarkAccepted() || IsPlayed()) return;
    SpreadPlayed(false);
}

}  // namespace rz::app
