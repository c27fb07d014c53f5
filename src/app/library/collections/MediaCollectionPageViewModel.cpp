/*
 * Shows one collection, either as a set of sub-views or, in folder mode, as a plain list of its
 * children. InitializeAsync resets the page, asks the server which sub-views exist, selects the
 * first and loads its first page; LoadItemsAsync then adds a page per call to the list shown. The
 * page may be closed, given another collection or switched to another list during any wait. Each
 * coroutine therefore checks after a wait that the page still exists and that the generation is
 * unchanged, and a load also checks its list's ticket.
 */
#include "app/library/collections/MediaCollectionPageViewModel.h"

#include <QPointer>

#include <set>

#include <spdlog/spdlog.h>

#include "app/common/FailureText.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/EpisodeEntries.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

using Kind = CollectionSubViewKind;
using kit::Command;

// Emby's members of the collection lists; each list adds its own before the aspect ratio.
constexpr const char* kEmbyFields =
    "BasicSyncInfo,CommunityRating,ProviderIds,ProductionYear,EndDate,PrimaryImageAspectRatio,Container,ChildCount,"
    "UserData";

// The result always holds a value, so the caller may dereference it. Several unknown names still
// give one movies list, since TryAddSubView drops duplicates.
std::optional<Kind> KindOfSubView(const std::string& name) {
    static const std::pair<const char*, Kind> names[] = {{"movies", Kind::Movies}, {"series", Kind::Series},
                                                         {"playlists", Kind::Playlists}, {"tags", Kind::Tags},
                                                         {"genres", Kind::Genres},   {"folders", Kind::Folders}};
    for (const auto& [text, kind] : names)
        if (name == text) return kind;
    return Kind::Movies;  // a list the page does not know shows movies
}

}  // namespace

MediaCollectionPageViewModel::MediaCollectionPageViewModel(LibraryContextPtr context, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _folderItems(new kit::PagedListModel(kPageSize, this)) {}

Command* MediaCollectionPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand",
                         [this](QVariant parameter) { return InitializeAsync(std::move(parameter)); });
}
Command* MediaCollectionPageViewModel::LoadItemsCommand() {
    return Command::Lazy(_loadItemsCommand, this, "LoadItemsCommand", [this](QVariant) { return LoadItemsAsync(); });
}
Command* MediaCollectionPageViewModel::RefreshCommand() {
    return Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

// A selected sub-view wins over folder mode. Null means there is nothing to show: no sub-view was
// found and the collection is not a folder.
kit::PagedListModel* MediaCollectionPageViewModel::CurrentItems() const {
    if (_current) return _current->Items();
    return _isInFolder ? _folderItems : nullptr;
}

QList<QObject*> MediaCollectionPageViewModel::CurrentFilters() const {
    if (_current) return _current->FilterObjects();
    return _isInFolder ? FolderFilterObjects() : QList<QObject*>();
}

bool MediaCollectionPageViewModel::IsGenreList() const {
    return _current && (_current->Kind() == Kind::Genres || _current->Kind() == Kind::Tags);
}

// Emits stateChanged even if neither flag changes, so callers set _isNoItems and _isFailed first
// and let this one signal publish them all.
void MediaCollectionPageViewModel::SetFlags(bool loading, bool incremental) {
    _isLoading = loading;
    _isIncrementalLoading = incremental;
    emit stateChanged();
}

void MediaCollectionPageViewModel::Reset() {
    // The new generation makes waiting coroutines give up when they resume. The cancel source is
    // replaced after cancelling, or the next load would start with a cancelled token.
    ++_generation;
    _cancel.Cancel();
    _cancel = core::CancelSource();
    _current = nullptr;
    // The member is emptied before its objects are scheduled for deletion, so no getter hands out
    // one that is going away.
    auto subViews = std::move(_subViews);
    _subViews.clear();
    for (auto* subView : subViews) subView->deleteLater();
    auto filters = std::move(_folderFilters);
    _folderFilters.clear();
    for (auto* filter : filters) filter->deleteLater();
    _folderItems->Reset();
    // Keyed by list address: an entry left behind could match a new list that happens to get the
    // address of a deleted one.
    _loading.clear();
    _isLoading = _isIncrementalLoading = _isInFolder = _isNoItems = _isFailed = false;
    _name.clear();
    _configId.clear();
    _hasCollection = false;
    emit subViewsChanged();
    emit currentChanged();
    emit stateChanged();
}

// Adds a kind at most once. The sub-view's constructor throws for a kind the server does not
// offer; InitializeAsync catches that as a failed discovery.
void MediaCollectionPageViewModel::TryAddSubView(Kind kind) {
    for (auto* subView : _subViews)
        if (subView->Kind() == kind) return;
    // The callbacks hold a guarded pointer and do nothing once the page is gone.
    QPointer<MediaCollectionPageViewModel> self(this);
    CollectionSubViewViewModel::Callback reload = [self](CollectionSubViewViewModel* view) -> QCoro::Task<> {
        if (self) co_await self->ReloadSubViewAsync(view);
    };
    CollectionSubViewViewModel::Callback select = [self](CollectionSubViewViewModel* view) -> QCoro::Task<> {
        if (self) co_await self->SelectSubViewAsync(view);
    };
    _subViews.push_back(new CollectionSubViewViewModel(_context, kind, reload, select, this));
}

QCoro::Task<> MediaCollectionPageViewModel::InitializeAsync(QVariant parameter) {
    if (!parameter.canConvert<MediaItem>()) co_return;
    auto collection = parameter.value<MediaItem>();
    // The collection held keeps its state; another one, or the same id in another configuration, drops
    // it, a load in flight included.
    auto configId = _context->ConfigId();
    if (_hasCollection && collection.Id == _collection.Id && configId == _configId) {
        // Opened again after a failed load, it asks again for what failed.
        if (!_isFailed || _isLoading || _isIncrementalLoading) co_return;
        // With a list present only a page of items failed, and loading again is enough. Without
        // one the discovery itself failed, so RefreshAsync repeats the whole initialization.
        if (CurrentItems())
            co_await LoadItemsAsync();
        else
            co_await RefreshAsync();
        co_return;
    }
    Reset();
    // Taken after Reset, so the generation and the token belong to this collection.
    auto generation = _generation;
    auto cancel = _cancel.Token();
    _collection = collection;
    _configId = configId;
    _hasCollection = true;
    _name = QString::fromStdString(collection.Name);
    const auto& dialect = _context->Dialect();
    _isInFolder = dialect.OpensAsFolder(collection);
    if (_isInFolder) {
        QPointer<MediaCollectionPageViewModel> self(this);
        FilterConditionViewModel::Handler handler = [self](FilterConditionViewModel* filter) -> QCoro::Task<> {
            if (self) co_await self->HandleFolderFilterActivatedAsync(filter);
        };
        AddFilters(_context, this, FolderFilterEntries(dialect), handler, _folderFilters);
        // Without a remembered choice the folder sorts by "SortName".
        ActivateFilter(_folderFilters, _context->Settings().ReadLocalSetting(FolderActiveFilterKey(*_context), "SortName"));
    }
    SetFlags(true, false);
    QPointer<MediaCollectionPageViewModel> self(this);
    // A local copy keeps the context alive if the page is destroyed during a wait.
    auto context = _context;
    bool failed = false;
    try {
        auto server = co_await context->RequireServerAsync();
        // The pointer is tested first, because _generation cannot be read once the page is gone.
        if (!self || generation != _generation) co_return;
        co_await DiscoverSubViewsAsync(server, cancel, generation);
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        // A cancelled call does not count as a failure. A real one is logged and shown only if the
        // page still holds this collection.
        failed = true;
        if (self && generation == _generation) {
            core::LogException(spdlog::level::err, error,
                               "Failed to get " + std::string(dialect.Name) + " collection sub views.");
            context->ShowTip(FailureText(error), kit::InfoType::Error);
        }
    }
    if (!self || generation != _generation) co_return;
    // If no sub-view was found, _current stays null and a folder collection shows its own list.
    if (!_current && !_subViews.empty()) {
        _current = _subViews.front();
        _current->SetSelected(true);
    }
    emit subViewsChanged();
    emit currentChanged();
    // No list to show: the page says why, and a refresh asks the server again.
    if (!CurrentItems()) {
        _isNoItems = true;
        _isFailed = failed;
        SetFlags(false, false);
        co_return;
    }
    // LoadItemsAsync returns at once while _isLoading is set, so the flag has to drop before the
    // call.
    SetFlags(false, false);
    co_await LoadItemsAsync();
}

// Fills _subViews in one of two ways. A server that does not name sub-views gets them from the
// collection type: "movies" gives movies and genres, "tvshows" gives series, genres and episodes,
// another type or no reply gives none. Otherwise the names in the reply decide.
QCoro::Task<> MediaCollectionPageViewModel::DiscoverSubViewsAsync(std::shared_ptr<IMediaServer> server,
                                                                  core::CancelToken cancel, std::uint64_t generation) {
    QPointer<MediaCollectionPageViewModel> self(this);
    auto id = _collection.Id;
    auto fetch = [server, id, cancel] { return server->GetItem(id, cancel); };
    auto reply = co_await kit::background(fetch);
    if (!self || generation != _generation) co_return;
    if (!server->Dialect().NamesSubViews) {
        auto collectionType = reply ? reply->CollectionType : std::string();
        if (collectionType == "movies") {
            TryAddSubView(Kind::Movies);
            TryAddSubView(Kind::Genres);
        } else if (collectionType == "tvshows") {
            TryAddSubView(Kind::Series);
            TryAddSubView(Kind::Genres);
            TryAddSubView(Kind::Episodes);
        }
        co_return;
    }
    if (reply && !reply->SubViews.empty()) {
        bool shows = _collection.CollectionType == "tvshows";
        for (const auto& name : reply->SubViews) {
            auto kind = *KindOfSubView(name);
            // For shows, the names series, movies, genres leave series and genres. An unknown name
            // maps to movies and so is dropped here as well.
            if (shows && (kind == Kind::Movies || kind == Kind::Playlists || kind == Kind::Tags)) continue;
            TryAddSubView(kind);
        }
    } else if (!_isInFolder) {
        // The server named no sub-views. A folder collection gets none on purpose, so that its
        // folder list is shown.
        for (auto kind : {Kind::Movies, Kind::Series, Kind::Folders}) TryAddSubView(kind);
    }
}

// Builds the query for one page beginning at start. Without a current sub-view it describes folder
// mode, and kind is ignored.
MediaItemQuery MediaCollectionPageViewModel::BuildQuery(const IMediaServer& server, Kind kind, int start) const {
    const auto& dialect = server.Dialect();
    MediaItemQuery q;
    q.ParentId = _collection.Id;
    q.StartIndex = start;
    q.Limit = kPageSize;
    const auto& filters = _current ? _current->Filters() : _folderFilters;
    auto* active = ActiveFilter(filters);
    std::string suffix = ",CommunityRating";
    if (active) {
        q.SortFields = active->SortId();
        q.SortOrder = active->IsAscending() ? MediaSortOrder::Ascending : MediaSortOrder::Descending;
        // Asks for the rating that fits the sort: critic rating when sorting by it, community
        // rating otherwise.
        if (core::ContainsIgnoreCaseAscii(active->SortId(), "CriticRating")) suffix = ",CriticRating";
    }
    if (!_current) {
        // Folder mode: the children, folders first.
        q.Recursive = false;
        // Sorting by "SortName" becomes "IsFolder,SortName".
        if (active) q.SortFields = "IsFolder," + active->SortId();
    } else {
        switch (kind) {
        case Kind::Movies: q.Types = {MediaItemKind::Movie}; break;
        case Kind::Series: q.Types = {MediaItemKind::Series}; break;
        case Kind::Episodes: q.Types = {MediaItemKind::Episode}; break;
        case Kind::Playlists:
            q.Types = {MediaItemKind::Playlist};
            suffix = ",Prefix";
            break;
        // Tags have no filters, so their sort is fixed here.
        case Kind::Tags:
            q.Types = {MediaItemKind::Tag};
            q.SortFields = "SortName";
            q.SortOrder = MediaSortOrder::Ascending;
            suffix = ",Prefix";
            break;
        case Kind::Folders:
            suffix = ",CommunityRating";
            q.Recursive = false;
            break;
        // Genres need nothing here, because LoadItemsAsync fetches them with GetGenresOf.
        case Kind::Genres: break;
        }
        // Overrides the choice made above: on such a server only episodes are searched for below
        // the collection's direct children.
        if (!dialect.ListsSubViewsRecursively) q.Recursive = kind == Kind::Episodes;
    }
    q.ImageTypes = "Primary,Backdrop,Thumb";
    q.Fields = std::string(kEmbyFields) + suffix + ",PrimaryImageAspectRatio";
    return q;
}

// Loads the next page of the list shown. It does nothing while the flags report a load or once the
// list has reached its end.
QCoro::Task<> MediaCollectionPageViewModel::LoadItemsAsync() {
    if (_isLoading || _isIncrementalLoading) co_return;
    auto* target = CurrentItems();
    if (!target) {
        _isNoItems = true;
        emit stateChanged();
        co_return;
    }
    if (target->IsEnd()) co_return;
    // The list shown again while its load still runs: that load's end clears the flags.
    if (auto running = _loading.find(target); running != _loading.end() && target->IsCurrent(running->second)) {
        SetFlags(target->IsEmpty(), !target->IsEmpty());
        co_return;
    }
    // An empty list reports a first load, one that already has items an incremental load.
    SetFlags(target->IsEmpty(), !target->IsEmpty());
    QPointer<MediaCollectionPageViewModel> self(this);
    QPointer<kit::PagedListModel> list(target);
    auto generation = _generation;
    // The ticket identifies this load. Stored under its list, it lets SelectSubViewAsync see that
    // the list is still loading when the user comes back to it.
    auto ticket = target->BeginLoad();
    _loading[target] = ticket;
    auto cancel = _cancel.Token();
    auto context = _context;
    // Kept from before the wait, so a switch to another sub-view meanwhile does not change the
    // type of entry created for this list.
    auto kind = _current ? _current->Kind() : Kind::Folders;
    bool folderMode = !_current;
    const auto& dialect = context->Dialect();
    auto stale = [&] { return !self || !list || generation != _generation || !list->IsCurrent(ticket); };
    bool failed = false;
    try {
        auto server = co_await context->RequireServerAsync();
        if (!stale()) {
            auto start = list->NextStartIndex();
            MediaItemPage page;
            if (kind == Kind::Genres && !folderMode) {
                auto parent = _collection.Id;
                // Stays empty for a collection that is neither movies nor shows.
                std::vector<MediaItemKind> kinds;
                if (_collection.CollectionType == "movies") kinds = {MediaItemKind::Movie};
                if (_collection.CollectionType == "tvshows") kinds = {MediaItemKind::Series};
                auto load = [server, parent, kinds, start, cancel] {
                    return server->GetGenresOf(parent, kinds, start, kPageSize, cancel);
                };
                page = co_await kit::background(load);
            } else {
                auto query = BuildQuery(*server, kind, start);
                auto load = [server, query, cancel] { return server->GetItems(query, cancel); };
                page = co_await kit::background(load);
            }
            if (!stale()) {
                std::vector<QObject*> entries;
                // Counted before duplicates are dropped, because the end of the list depends on
                // what the server sent: 30 items with 2 duplicates add 28 entries and loading goes
                // on, while 12 items end the list.
                auto received = static_cast<int>(page.Items.size());
                QString genreTypes =
                    _collection.CollectionType == "tvshows" ? QStringLiteral("Series") : QStringLiteral("Movie,Series,Video");
                // Filled only in folder mode, where the entries are ProductItemViewModel objects,
                // as the cast requires.
                std::set<std::string> listed;
                if (folderMode && dialect.RepeatsFolderChildren)
                    for (auto* entry : list->Items())
                        listed.insert(static_cast<ProductItemViewModel*>(entry)->Data().Id);
                for (auto& item : page.Items) {
                    if (!folderMode && (kind == Kind::Genres || kind == Kind::Tags)) {
                        entries.push_back(new GenreItemViewModel(context, *server, std::move(item), genreTypes));
                        continue;
                    }
                    // An item of a folder may come twice across pages: it is listed once.
                    if (folderMode && dialect.RepeatsFolderChildren && !listed.insert(item.Id).second) continue;
                    if (!folderMode && kind == Kind::Episodes) {
                        entries.push_back(new EpisodeItemViewModel(context, *server, std::move(item), OpenEpisodeActions(context)));
                        continue;
                    }
                    entries.push_back(new ProductItemViewModel(context, *server, std::move(item)));
                }
                list->AppendPage(ticket, std::move(entries), received < kPageSize);
                if (received > 0) emit itemsUpdated();
            }
        }
    } catch (const core::OperationCanceled&) {
    } catch (const std::exception& error) {
        // Entries loaded earlier stay in the list; the failure is logged and reaches the page
        // through _isFailed.
        failed = true;
        core::LogException(spdlog::level::err, error,
                           "Failed to get " + std::string(dialect.Name) + " movies.");
    }
    if (!self || generation != _generation || !list || !list->IsCurrent(ticket)) co_return;
    // Removes the entry only if it is still this load's own; a newer load of the same list may
    // have replaced it.
    if (auto running = _loading.find(list); running != _loading.end() && running->second == ticket) _loading.erase(running);
    // Another list is shown meanwhile: its own load owns the flags.
    if (list != CurrentItems()) co_return;
    _isNoItems = list->IsEmpty();
    _isFailed = failed;
    SetFlags(false, false);
}

QCoro::Task<> MediaCollectionPageViewModel::RefreshAsync() {
    // Nothing is shown, so the sub-views are asked for again. Clearing _hasCollection stops
    // InitializeAsync from taking this for the collection it already holds.
    if (_hasCollection && !CurrentItems()) {
        auto collection = _collection;
        _hasCollection = false;
        co_await InitializeAsync(QVariant::fromValue(collection));
        co_return;
    }
    if (auto* target = CurrentItems()) target->Reset();
    _isNoItems = _isFailed = false;
    // Flags left by a load still running would make LoadItemsAsync return without loading.
    SetFlags(false, false);
    co_await LoadItemsAsync();
}

// A load of the previous list goes on in the background; when it ends it finds another list shown
// and leaves the flags alone.
QCoro::Task<> MediaCollectionPageViewModel::SelectSubViewAsync(CollectionSubViewViewModel* subView) {
    if (!subView || subView == _current) co_return;
    if (_current) _current->SetSelected(false);
    _current = subView;
    _current->SetSelected(true);
    emit currentChanged();
    // The flags follow the list shown: a list loaded before shows as it was, one whose load still runs
    // shows that load, an empty one loads.
    auto* list = _current->Items();
    // An empty list counts as having no items only once its end is reached; before that it has
    // simply not been loaded.
    _isNoItems = list->IsEmpty() && list->IsEnd();
    _isFailed = false;
    if (auto running = _loading.find(list); running != _loading.end() && list->IsCurrent(running->second)) {
        SetFlags(list->IsEmpty(), !list->IsEmpty());
        co_return;
    }
    // Drops the flags of the list shown before, which would otherwise block the load below.
    SetFlags(false, false);
    if (list->IsEmpty()) co_await LoadItemsAsync();
}

// Empties the list so that it fills again in the new order. If this sub-view is not the one shown,
// its list stays empty until it is selected, and SelectSubViewAsync loads it then.
QCoro::Task<> MediaCollectionPageViewModel::ReloadSubViewAsync(CollectionSubViewViewModel* subView) {
    subView->Items()->Reset();
    if (subView == _current) SetFlags(false, false);
    co_await LoadItemsAsync();
}

// The filter becomes active before the load, because BuildQuery takes the sort from the active
// folder filter.
QCoro::Task<> MediaCollectionPageViewModel::HandleFolderFilterActivatedAsync(FilterConditionViewModel* filter) {
    ActivateFilter(_folderFilters, filter->SortId());
    _context->Settings().WriteLocalSetting(FolderActiveFilterKey(*_context), filter->SortId());
    _folderItems->Reset();
    _isNoItems = false;
    SetFlags(false, false);
    co_await LoadItemsAsync();
}

}  // namespace rz::app
