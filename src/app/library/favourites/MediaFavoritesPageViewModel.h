#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>

#include "app/common/IPrimaryPageViewModel.h"
#include "app/library/home/ItemListModel.h"
#include "app/library/home/RefreshThrottle.h"
#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The favourites overview of a media server: the first kPageSize favourite movies, series, episodes
// and people, loaded together and merged into their lists by id. An entry the user takes off the
// favourites leaves its list at once. A list whose load failed keeps what it had and says so in its
// row; a page that could not reach the server or has nothing to show but failed lists is failed (its
// retry is the refresh). Overlapping refreshes join the running one; ClearState (a
// configuration switch) empties the lists and makes answers still on their way stale. UI thread; a
// container singleton.
class MediaFavoritesPageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The favourites page comes from the service container.")
    Q_PROPERTY(rz::app::ItemListModel* movies READ Movies CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* series READ Series CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* episodes READ Episodes CONSTANT)
    Q_PROPERTY(rz::app::ItemListModel* people READ People CONSTANT)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isInitialized READ IsInitialized NOTIFY stateChanged)
    Q_PROPERTY(bool isMoviesEmpty READ IsMoviesEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isSeriesEmpty READ IsSeriesEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isEpisodesEmpty READ IsEpisodesEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isPeopleEmpty READ IsPeopleEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool isNoData READ IsNoData NOTIFY stateChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isMoviesFailed READ IsMoviesFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isSeriesFailed READ IsSeriesFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isEpisodesFailed READ IsEpisodesFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isPeopleFailed READ IsPeopleFailed NOTIFY stateChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    static constexpr int kPageSize = 30;
    static constexpr std::chrono::seconds kRefreshInterval{15};

    explicit MediaFavoritesPageViewModel(LibraryContextPtr context, QObject* parent = nullptr);

    ItemListModel* Movies() const noexcept { return _movies; }
    ItemListModel* Series() const noexcept { return _series; }
    ItemListModel* Episodes() const noexcept { return _episodes; }
    ItemListModel* People() const noexcept { return _people; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsInitialized() const noexcept { return _isInitialized; }
    bool IsMoviesEmpty() const noexcept { return _isMoviesEmpty; }
    bool IsSeriesEmpty() const noexcept { return _isSeriesEmpty; }
    bool IsEpisodesEmpty() const noexcept { return _isEpisodesEmpty; }
    bool IsPeopleEmpty() const noexcept { return _isPeopleEmpty; }
    bool IsNoData() const noexcept { return _isNoData; }
    bool IsFailed() const noexcept { return _isFailed; }
    bool IsMoviesFailed() const noexcept { return _isMoviesFailed; }
    bool IsSeriesFailed() const noexcept { return _isSeriesFailed; }
    bool IsEpisodesFailed() const noexcept { return _isEpisodesFailed; }
    bool IsPeopleFailed() const noexcept { return _isPeopleFailed; }

    kit::Command* InitializeCommand();
    kit::Command* RefreshCommand();
    QCoro::Task<> InitializeAsync();
    // Reloads every row. Asked for while a refresh runs, another follows that one (one for all who
    // asked meanwhile); the call completes when it has ended.
    QCoro::Task<> RefreshAsync();
    void ClearState() override;

    // The un-favourite actions: the entry leaves its list (nothing for an entry the list lacks).
    void RemoveMovie(ProductItemViewModel* entry);
    void RemoveSeries(ProductItemViewModel* entry);
    void RemoveEpisode(EpisodeItemViewModel* entry);
    void RemovePerson(PeopleItemViewModel* entry);

    // What the page does when it loads and when the navigation asks it to refresh: an unforced
    // refresh within kRefreshInterval of the last one does nothing.
    Q_INVOKABLE void pageInitialize();
    Q_INVOKABLE void pageRefresh(bool force);
    RefreshThrottle& Throttle() noexcept { return _throttle; }
    // Opens the full list of a row (its page key) as an overlay.
    Q_INVOKABLE void openList(const QString& pageKey) { _context->OpenOverlay(pageKey, {}); }

signals:
    void stateChanged();
    void refreshEnded();

private:
    struct Load;
    void SetFlag(bool& field, bool value) { SetProperty(field, value, &MediaFavoritesPageViewModel::stateChanged); }
    void UpdateFlags();
    void Remove(ItemListModel* list, QObject* entry);
    // Sets the list's failed flag; true when the fetch succeeded and its items are to be merged.
    bool TakeFetch(const Load& load, const std::shared_ptr<int>& failed, bool& flag);
    QCoro::Task<> LoadProductsAsync(std::shared_ptr<Load> load, ItemListModel* list, MediaItemKind kind);
    QCoro::Task<> LoadEpisodesAsync(std::shared_ptr<Load> load);
    QCoro::Task<> LoadPeopleAsync(std::shared_ptr<Load> load);

    LibraryContextPtr _context;
    ItemListModel* _movies;
    ItemListModel* _series;
    ItemListModel* _episodes;
    ItemListModel* _people;
    bool _isLoading = false;
    bool _isInitialized = false;
    bool _isMoviesEmpty = false;
    bool _isSeriesEmpty = false;
    bool _isEpisodesEmpty = false;
    bool _isPeopleEmpty = false;
    bool _isNoData = false;
    bool _isFailed = false;
    bool _isMoviesFailed = false;
    bool _isSeriesFailed = false;
    bool _isEpisodesFailed = false;
    bool _isPeopleFailed = false;
    bool _isRefreshing = false;
    std::uint64_t _generation = 0;
    core::CancelSource _cancel;
    RefreshThrottle _throttle{kRefreshInterval};
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
};

}  // namespace rz::app
