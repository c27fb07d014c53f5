#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/library/home/ItemListModel.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/MediaBaseViewModel.h"

namespace rz::app {

// One season of a series on the detail page: its episodes (loaded once, on demand), playing one of
// them with the whole season as playlist, and a played mark spread to the episodes when the server
// accepted it. The page's actions (episode activation, danmaku match, Trakt sync) go to every
// episode. UI thread.
class SeasonItemViewModel : public rz::app::MediaBaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Season entries are created by the detail page.")
    Q_PROPERTY(QString id READ Id CONSTANT)
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(int index READ Index CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* items READ Items CONSTANT)
    Q_PROPERTY(int totalCount READ TotalCount NOTIFY totalCountChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isNoItems READ IsNoItems NOTIFY isNoItemsChanged)
    Q_PROPERTY(rz::kit::Command* loadItemsCommand READ LoadItemsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshItemsCommand READ RefreshItemsCommand CONSTANT)
public:
    SeasonItemViewModel(LibraryContextPtr context, MediaItem season, MediaItem series,
                        EpisodeItemViewModel::Actions episodeActions = {}, QObject* parent = nullptr);

    QString Id() const { return QString::fromStdString(Data().Id); }
    QString Name() const { return _name; }
    int Index() const noexcept { return Data().IndexNumber.value_or(0); }
    const MediaItem& Series() const noexcept { return _series; }
    ItemListModel* Items() const noexcept { return _items; }
    EpisodeItemViewModel* EpisodeAt(int index) const { return _items->ItemAt<EpisodeItemViewModel>(index); }
    int TotalCount() const noexcept { return _totalCount; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsNoItems() const noexcept { return _isNoItems; }

    kit::Command* LoadItemsCommand();
    kit::Command* RefreshItemsCommand();
    // Loads the episodes once; a failure is logged and leaves the season empty.
    QCoro::Task<> LoadItemsAsync();
    // Takes the marks of the server's current episodes into the loaded entries.
    QCoro::Task<> RefreshItemsAsync();
    // Plays the episode with the season's episodes as playlist.
    QCoro::Task<> PlayEpisodeAsync(const EpisodeItemViewModel* episode);
    void RaiseItemActivate() { emit itemActivated(); }
    // Sets the season's played mark and its episodes' without asking the server (the series was
    // marked).
    void SetPlayedMark(bool played);

signals:
    void nameChanged();
    void totalCountChanged();
    void isLoadingChanged();
    void isNoItemsChanged();
    void itemsUpdated();
    void itemActivated();

protected:
    void OnMarkPlayed() override;
    void OnMarkUnplayed() override;

private:
    struct Episodes {
        std::shared_ptr<IMediaServer> Server;
        std::vector<MediaItem> Items;
    };
    // The season's episodes from the server; none after a failure (logged).
    QCoro::Task<std::optional<Episodes>> FetchEpisodesAsync();
    void SpreadPlayed(bool played);

    MediaItem _series;
    EpisodeItemViewModel::Actions _episodeActions;
    ItemListModel* _items;
    QString _name;
    int _totalCount = 0;
    bool _isLoading = false;
    bool _isNoItems = false;
    bool _isRefreshing = false;
    kit::Command* _loadItemsCommand = nullptr;
    kit::Command* _refreshItemsCommand = nullptr;
};

}  // namespace rz::app
