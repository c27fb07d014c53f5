#include "app/library/items/SeasonItemViewModel.h"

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

QCoro::Task<> SeasonItemViewModel::LoadItemsAsync() { co_return; }
QCoro::Task<> SeasonItemViewModel::RefreshItemsAsync() { co_return; }
QCoro::Task<> SeasonItemViewModel::PlayEpisodeAsync(const EpisodeItemViewModel*) { co_return; }
void SeasonItemViewModel::OnMarkPlayed() {}
void SeasonItemViewModel::OnMarkUnplayed() {}

}  // namespace rz::app
