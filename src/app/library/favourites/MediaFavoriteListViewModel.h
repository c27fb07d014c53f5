#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <vector>

#include "app/common/IPrimaryPageViewModel.h"
#include "app/library/lists/FilterConditionViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/PagedListModel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The full list of the user's favourite episodes or people: pages of 50 sorted by the active filter
// (remembered like the library lists'), entries that leave when taken off the favourites. A refresh,
// a filter change and a configuration switch drop the load in flight; its entries never land in the
// new list. UI thread; a container singleton per kind.
class MediaFavoriteListViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Favourite lists come from the service container.")
    Q_PROPERTY(rz::kit::PagedListModel* items READ Items CONSTANT)
    Q_PROPERTY(QList<QObject*> filters READ FilterObjects NOTIFY filtersChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isIncrementalLoading READ IsIncrementalLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isNoItems READ IsNoItems NOTIFY stateChanged)
    Q_PROPERTY(bool isPeople READ IsPeople CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadItemsCommand READ LoadItemsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    enum class Kind { Episodes, People };
    static constexpr int kPageSize = 50;

    MediaFavoriteListViewModel(LibraryContextPtr context, Kind kind, QObject* parent = nullptr);

    kit::PagedListModel* Items() const noexcept { return _items; }
    const std::vector<FilterConditionViewModel*>& Filters() const noexcept { return _filters; }
    QList<QObject*> FilterObjects() const { return {_filters.begin(), _filters.end()}; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsIncrementalLoading() const noexcept { return _isIncrementalLoading; }
    bool IsNoItems() const noexcept { return _isNoItems; }
    bool IsPeople() const noexcept { return _kind == Kind::People; }

    kit::Command* InitializeCommand();
    kit::Command* LoadItemsCommand();
    kit::Command* RefreshCommand();
    // Builds the filters and loads the first page; once until ClearState.
    QCoro::Task<> InitializeAsync();
    QCoro::Task<> LoadItemsAsync();
    QCoro::Task<> RefreshAsync();
    QCoro::Task<> HandleFilterActivatedAsync(FilterConditionViewModel* filter);
    void OnUnfavorite(QObject* entry);
    void ClearState() override;

    std::string ActiveFilterKey() const;
    // The filters offered on a server of the type, and the one active until the user picks one.
    static std::vector<FilterEntry> FilterEntries(Kind kind, const MediaServerDialect& dialect);
    static std::string DefaultSortBy(Kind kind, const MediaServerDialect& dialect);

signals:
    void filtersChanged();
    void stateChanged();
    void itemsUpdated();

private:
    void SetLoading(bool loading, bool incremental);
    void SetNoItems(bool value) { SetProperty(_isNoItems, value, &MediaFavoriteListViewModel::stateChanged); }
    void DropItems();

    LibraryContextPtr _context;
    Kind _kind;
    kit::PagedListModel* _items;
    std::vector<FilterConditionViewModel*> _filters;
    bool _isInitialized = false;
    bool _isLoading = false;
    bool _isIncrementalLoading = false;
    bool _isNoItems = false;
    std::uint64_t _stateGeneration = 0;
    core::CancelSource _cancel;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _loadItemsCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
};

// The full list of favourite movies or series: the library list of the kind, favourites only, whose
// cards leave the list when taken off the favourites.
class MediaFavoriteProductListViewModel : public LibraryListPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Favourite lists come from the service container.")
public:
    MediaFavoriteProductListViewModel(LibraryContextPtr context, ListPageKind page, QObject* parent = nullptr);

    // The movies or series page kind, favourites only.
    static ListPageKind FavoriteKind(ListPageKind page);

protected:
    void OnUnfavorite(ProductItemViewModel* card) override;
};

}  // namespace rz::app
