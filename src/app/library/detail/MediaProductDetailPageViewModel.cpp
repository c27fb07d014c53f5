#include "app/library/detail/MediaProductDetailPageViewModel.h"

namespace rz::app {

using kit::Command;

MediaProductDetailPageViewModel::MediaProductDetailPageViewModel(LibraryContextPtr context, QObject* parent)
    : MediaBaseViewModel(std::move(context), {}, parent),
      _genres(new ItemListModel(this)),
      _links(new ItemListModel(this)),
      _seasons(new ItemListModel(this)),
      _similars(new ItemListModel(this)),
      _additionalParts(new ItemListModel(this)),
      _people(new ItemListModel(this)) {}

MediaProductDetailPageViewModel::~MediaProductDetailPageViewModel() = default;

Command* MediaProductDetailPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand",
                         [this](QVariant product) { return InitializeAsync(std::move(product)); });
}
Command* MediaProductDetailPageViewModel::ReloadCommand() {
    return Command::Lazy(_reloadCommand, this, "ReloadCommand", [this](QVariant) { return ReloadAsync(); });
}
Command* MediaProductDetailPageViewModel::RefreshAfterPlayCommand() {
    return Command::Lazy(_refreshAfterPlayCommand, this, "RefreshAfterPlayCommand",
                         [this](QVariant) { return RefreshAfterPlayAsync(); });
}
Command* MediaProductDetailPageViewModel::UpdateNextUpCommand() {
    return Command::Lazy(_updateNextUpCommand, this, "UpdateNextUpCommand", [this](QVariant) { return UpdateNextUpAsync(); });
}
Command* MediaProductDetailPageViewModel::SelectSeasonCommand() {
    return Command::Lazy(_selectSeasonCommand, this, "SelectSeasonCommand", [this](QVariant season) {
        return SelectSeasonAsync(qobject_cast<SeasonItemViewModel*>(season.value<QObject*>()));
    });
}
Command* MediaProductDetailPageViewModel::PlayCommand() {
    return Command::Lazy(_playCommand, this, "PlayCommand", [this](QVariant) { return PlayInternalAsync(false); });
}
Command* MediaProductDetailPageViewModel::PlayWithBeginCommand() {
    return Command::Lazy(_playWithBeginCommand, this, "PlayWithBeginCommand",
                         [this](QVariant) { return PlayInternalAsync(true); });
}

namespace {
// The danmaku and Trakt commands of the page do nothing yet.
QCoro::Task<> Inert(QVariant) { co_return; }
}  // namespace

Command* MediaProductDetailPageViewModel::MatchProductDanmakuCommand() {
    return Command::Lazy(_matchProductDanmakuCommand, this, "MatchProductDanmakuCommand", Inert);
}
Command* MediaProductDetailPageViewModel::ClearDanmakuCacheCommand() {
    return Command::Lazy(_clearDanmakuCacheCommand, this, "ClearDanmakuCacheCommand", Inert);
}
Command* MediaProductDetailPageViewModel::CheckDanmakuUpdatesCommand() {
    return Command::Lazy(_checkDanmakuUpdatesCommand, this, "CheckDanmakuUpdatesCommand", Inert);
}
Command* MediaProductDetailPageViewModel::InitializeTraktCommand() {
    return Command::Lazy(_initializeTraktCommand, this, "InitializeTraktCommand", Inert);
}
Command* MediaProductDetailPageViewModel::SyncEpisodeOrMovieToTraktCommand() {
    return Command::Lazy(_syncEpisodeOrMovieToTraktCommand, this, "SyncEpisodeOrMovieToTraktCommand", Inert);
}

QCoro::Task<> MediaProductDetailPageViewModel::InitializeAsync(QVariant) { co_return; }
QCoro::Task<> MediaProductDetailPageViewModel::ReloadAsync() { co_return; }
void MediaProductDetailPageViewModel::Reset() {}
QCoro::Task<> MediaProductDetailPageViewModel::SelectSeasonAsync(SeasonItemViewModel*) { co_return; }
void MediaProductDetailPageViewModel::SelectEpisode(EpisodeItemViewModel*) {}
QCoro::Task<> MediaProductDetailPageViewModel::UpdateNextUpAsync() { co_return; }
void MediaProductDetailPageViewModel::ResetPreferSelectEpisodeId(const std::string&) {}
QCoro::Task<> MediaProductDetailPageViewModel::PlayInternalAsync(bool) { co_return; }
QCoro::Task<> MediaProductDetailPageViewModel::RefreshAfterPlayAsync() { co_return; }
void MediaProductDetailPageViewModel::OnMarkPlayed() {}
void MediaProductDetailPageViewModel::OnMarkUnplayed() {}

}  // namespace rz::app
