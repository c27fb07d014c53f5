#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/common/IPrimaryPageViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/FilterConditionViewModel.h"
#include "app/library/lists/ListPageKinds.h"
#include "core/CancelToken.h"
#include "ui-kit/Command.h"
#include "ui-kit/PagedListModel.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// A paged, sortable list of server items (the movies, series, box sets and playlists pages, a
// genre's items, a person's movies or series, a playlist's entries), the same for Emby and
// Jellyfin: the page's kind says what to list. Loads 50 items a page, sorted by the active filter,
// and stops at the first short page or at a page that repeats the one before (a server that does not
// page). The active filter and each filter's direction are remembered
// in the settings (sort_keys). A reset, a new subject, a refresh and a configuration switch cancel
// the request in flight; its items never land in the new list. UI thread; a container singleton.
class LibraryListPageViewModel : public kit::ViewModelBase, public IPrimaryPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("List pages come from the service container.")
    Q_PROPERTY(rz::kit::PagedListModel* items READ Items CONSTANT)
    Q_PROPERTY(QList<QObject*> filters READ FilterObjects NOTIFY filtersChanged)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isIncrementalLoading READ IsIncrementalLoading NOTIFY isIncrementalLoadingChanged)
    Q_PROPERTY(bool isNoItems READ IsNoItems NOTIFY isNoItemsChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY isFailedChanged)
    Q_PROPERTY(QString name READ Name NOTIFY nameChanged)
    Q_PROPERTY(bool loadsMore READ LoadsMore CONSTANT)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadItemsCommand READ LoadItemsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    static constexpr int kPageSize = 50;

    LibraryListPageViewModel(LibraryContextPtr context, ListPageKind page, QObject* parent = nullptr);

    kit::PagedListModel* Items() const noexcept { return _items; }
    const std::vector<FilterConditionViewModel*>& Filters() const noexcept { return _filters; }
    QList<QObject*> FilterObjects() const { return {_filters.begin(), _filters.end()}; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsIncrementalLoading() const noexcept { return _isIncrementalLoading; }
    bool IsNoItems() const noexcept { return _isNoItems; }
    // The last load failed (the list then says so and offers a retry instead of "nothing here").
    bool IsFailed() const noexcept { return _isFailed; }
    QString Name() const { return _name; }
    bool LoadsMore() const noexcept { return !_page.SinglePage; }
    const ListPageKind& Page() const noexcept { return _page; }

    kit::Command* InitializeCommand();
    kit::Command* LoadItemsCommand();
    kit::Command* RefreshCommand();

    // The first load after construction, a reset or a clear; nothing while one runs. Done before, it
    // asks again only for a load that failed.
    QCoro::Task<> InitializeAsync();
    // Appends the next page; nothing at the end or while a load runs.
    QCoro::Task<> LoadItemsAsync();
    // Drops the items (and a load in flight) and loads the first page again.
    QCoro::Task<> RefreshAsync();
    // Makes the filter active, remembers it and reloads.
    QCoro::Task<> HandleFilterActivatedAsync(FilterConditionViewModel* filter);

    // Takes the subject of a genre, person or playlist page (a MediaItem, or a GenreParameter for a
    // genre) and empties the page for it; an object the page does not take is ignored.
    Q_INVOKABLE void inject(const QVariant& parameter);
    // Empties the page for new content: the next initialization builds the filters and loads anew.
    void Reset();
    void ClearState() override { Reset(); }

    // The settings key of the page's active filter.
    std::string ActiveFilterKey() const;

signals:
    void filtersChanged();
    void isLoadingChanged();
    void isIncrementalLoadingChanged();
    void isNoItemsChanged();
    void isFailedChanged();
    void nameChanged();
    // A load appended at least one card.
    void itemsUpdated();

protected:
    // How the server is asked for a page: its items query by default. The request runs off the UI thread.
    using PageRequest = std::function<MediaItemPage(const MediaItemQuery& query, const core::CancelToken& cancel)>;
    virtual PageRequest RequestOf(std::shared_ptr<IMediaServer> server) const;
    // The entry of a listed item: a product card by default.
    virtual QObject* MakeEntry(const IMediaServer& server, MediaItem item);
    // What the log says when a page could not be loaded.
    virtual std::string LoadFailureText() const { return "Failed to get movies."; }
    // The unfavourite callback of every card (the favourites pages drop the card).
    virtual void OnUnfavorite(ProductItemViewModel*) {}
    // Takes the entry off the list, when it is listed.
    void RemoveEntry(QObject* entry);
    void SetNoItems(bool value) { SetProperty(_isNoItems, value, &LibraryListPageViewModel::isNoItemsChanged); }
    const LibraryContextPtr& Context() const noexcept { return _context; }

private:
    MediaItemQuery BuildQuery(const MediaServerDialect& server) const;
    void SetLoading(bool loading, bool incremental);
    void SetFailed(bool value) { SetProperty(_isFailed, value, &LibraryListPageViewModel::isFailedChanged); }
    // Drops the items and makes a load in flight stale.
    void DropItems();

    LibraryContextPtr _context;
    ListPageKind _page;
    kit::PagedListModel* _items;
    std::vector<FilterConditionViewModel*> _filters;
    bool _isInitialized = false;
    bool _isLoading = false;
    bool _isIncrementalLoading = false;
    bool _isNoItems = false;
    bool _isFailed = false;
    QString _name;
    // The subject's id (genre, person or playlist) and the types a genre card asked for.
    std::string _subjectId;
    // The genre page's subject is a tag: its items are asked for by tag, not by genre.
    bool _subjectIsTag = false;
    std::string _subjectTypes;
    // The ids of the last page appended.
    std::set<std::string> _lastPageIds;
    std::uint64_t _stateGeneration = 0;
    core::CancelSource _cancel;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _loadItemsCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
};

}  // namespace rz::app
