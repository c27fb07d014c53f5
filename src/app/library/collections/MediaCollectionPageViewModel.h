#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <vector>

#include "app/library/collections/CollectionSubViewViewModel.h"
#include "core/CancelToken.h"

namespace rz::app {

// The page of a library view, folder or box set, the same for Emby and Jellyfin. A library view
// offers sub-views (Emby: what the server lists for it, else movies, series and folders; Jellyfin:
// by its collection type), each its own list paged by 30 with its own sort filters. A folder or
// box set is one list of its children, folders first (folder mode). Opening the item held again in the
// same configuration keeps the state (a failed load is asked again); another item, another configuration or ClearState drops
// everything, a load in flight included. UI thread; a container singleton.
class MediaCollectionPageViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The collection page comes from the service container.")
    Q_PROPERTY(QList<QObject*> subViews READ SubViewObjects NOTIFY subViewsChanged)
    Q_PROPERTY(QObject* currentSubView READ CurrentSubView NOTIFY currentChanged)
    Q_PROPERTY(rz::kit::PagedListModel* currentItems READ CurrentItems NOTIFY currentChanged)
    Q_PROPERTY(QList<QObject*> currentFilters READ CurrentFilters NOTIFY currentChanged)
    Q_PROPERTY(QList<QObject*> folderFilters READ FolderFilterObjects NOTIFY stateChanged)
    Q_PROPERTY(rz::kit::PagedListModel* folderItems READ FolderItems CONSTANT)
    Q_PROPERTY(bool isLoading READ IsLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isIncrementalLoading READ IsIncrementalLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isNoItems READ IsNoItems NOTIFY stateChanged)
    Q_PROPERTY(bool isFailed READ IsFailed NOTIFY stateChanged)
    Q_PROPERTY(bool isInFolder READ IsInFolder NOTIFY stateChanged)
    Q_PROPERTY(bool isGenreList READ IsGenreList NOTIFY currentChanged)
    Q_PROPERTY(QString name READ Name NOTIFY stateChanged)
    Q_PROPERTY(rz::kit::Command* initializeCommand READ InitializeCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* loadItemsCommand READ LoadItemsCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* refreshCommand READ RefreshCommand CONSTANT)
public:
    static constexpr int kPageSize = 30;

    explicit MediaCollectionPageViewModel(LibraryContextPtr context, QObject* parent = nullptr);

    const std::vector<CollectionSubViewViewModel*>& SubViews() const noexcept { return _subViews; }
    QList<QObject*> SubViewObjects() const { return {_subViews.begin(), _subViews.end()}; }
    CollectionSubViewViewModel* CurrentSubView() const noexcept { return _current; }
    // The list in view: the current sub-view's, or the folder list.
    kit::PagedListModel* CurrentItems() const;
    QList<QObject*> CurrentFilters() const;
    const std::vector<FilterConditionViewModel*>& FolderFilters() const noexcept { return _folderFilters; }
    QList<QObject*> FolderFilterObjects() const { return {_folderFilters.begin(), _folderFilters.end()}; }
    // The list of folder mode.
    kit::PagedListModel* FolderItems() const noexcept { return _folderItems; }
    bool IsLoading() const noexcept { return _isLoading; }
    bool IsIncrementalLoading() const noexcept { return _isIncrementalLoading; }
    bool IsNoItems() const noexcept { return _isNoItems; }
    // The last load of the list shown failed.
    bool IsFailed() const noexcept { return _isFailed; }
    bool IsInFolder() const noexcept { return _isInFolder; }
    bool IsGenreList() const;
    QString Name() const { return _name; }

    kit::Command* InitializeCommand();
    kit::Command* LoadItemsCommand();
    kit::Command* RefreshCommand();

    // Opens a collection (a MediaItem); the item held already keeps its state within one configuration,
    // but asks again for a load that failed.
    QCoro::Task<> InitializeAsync(QVariant parameter);
    // Empties the page (a switched configuration): the next opening loads anew.
    void ClearState() { Reset(); }
    QCoro::Task<> LoadItemsAsync();
    QCoro::Task<> RefreshAsync();
    QCoro::Task<> SelectSubViewAsync(CollectionSubViewViewModel* subView);
    QCoro::Task<> ReloadSubViewAsync(CollectionSubViewViewModel* subView);

signals:
    void subViewsChanged();
    void currentChanged();
    void stateChanged();
    void itemsUpdated();

private:
    void Reset();
    void SetFlags(bool loading, bool incremental);
    QCoro::Task<> DiscoverSubViewsAsync(std::shared_ptr<IMediaServer> server, core::CancelToken cancel,
                                        std::uint64_t generation);
    void TryAddSubView(CollectionSubViewKind kind);
    MediaItemQuery BuildQuery(const IMediaServer& server, CollectionSubViewKind kind, int start) const;
    QCoro::Task<> HandleFolderFilterActivatedAsync(FilterConditionViewModel* filter);

    LibraryContextPtr _context;
    MediaItem _collection;
    // The configuration the collection was opened in.
    std::string _configId;
    bool _hasCollection = false;
    std::vector<CollectionSubViewViewModel*> _subViews;
    CollectionSubViewViewModel* _current = nullptr;
    std::vector<FilterConditionViewModel*> _folderFilters;
    kit::PagedListModel* _folderItems;
    bool _isLoading = false;
    bool _isIncrementalLoading = false;
    bool _isNoItems = false;
    bool _isFailed = false;
    bool _isInFolder = false;
    QString _name;
    std::uint64_t _generation = 0;
    // The lists with a load running, by the ticket of that load.
    std::map<const kit::PagedListModel*, kit::PagedListModel::Ticket> _loading;
    core::CancelSource _cancel;
    kit::Command* _initializeCommand = nullptr;
    kit::Command* _loadItemsCommand = nullptr;
    kit::Command* _refreshCommand = nullptr;
};

}  // namespace rz::app
