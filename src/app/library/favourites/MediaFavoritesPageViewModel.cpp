/*
 * Loads the favourites page's four rows (movies, series, episodes, people) side by side and merges
 * each result into its own list model. A refresh takes a snapshot of generation, server and cancel
 * token, shares it with the four loaders, and sets the page's flags once they have finished.
 * ClearState raises the generation, so work that resumes later sees it is outdated and leaves
 * without touching the page. Refreshes never overlap within a generation: a request made during
 * one is dropped or waits for refreshEnded. After each suspension the code checks that the page
 * still exists before using its members.
 */
#include "app/library/favourites/MediaFavoritesPageViewModel.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <stdexcept>
#include <unordered_set>

#include "app/common/FailureText.h"
#include "app/library/home/HomeServerCalls.h"

namespace rz::app {

using kit::Command;

namespace {

// Builds the query for one row of at most kPageSize favourites; people have their own server call
// and don't use it. Series also ask for ChildCount, and episodes sort by series and season before
// name.
MediaItemQuery FavoritesQuery(MediaItemKind kind) {
    MediaItemQuery query;
    query.Types = {kind};
    query.Recursive = true;
    query.Limit = MediaFavoritesPageViewModel::kPageSize;
    query.FavoritesRow = true;
    query.SortOrder = MediaSortOrder::Ascending;
    switch (kind) {
    case MediaItemKind::Episode:
        query.SortFields = "SeriesSortName,ParentIndexNumber,SortName";
        query.Fields = "Container,PrimaryImageAspectRatio";
        break;
    case MediaItemKind::Series:
        query.SortFields = "SortName";
        query.Fields = "ChildCount,Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio";
        break;
    default:
        query.SortFields = "SortName";
        query.Fields = "Container,ProductionYear,EndDate,CommunityRating,PrimaryImageAspectRatio";
        break;
    }
    return query;
}

}  // namespace

// Shared by the four loaders of one refresh. Generation is compared with the page's current one
// after each wait, and Failures adds up over the loaders so that RefreshAsync can judge the page
// as a whole.
struct MediaFavoritesPageViewModel::Load {
    std::uint64_t Generation;
    std::shared_ptr<IMediaServer> Server;
    core::CancelToken Cancel;
    std::shared_ptr<int> Failures = std::make_shared<int>(0);  // lists whose fetch failed
};

// Records one list's fetch result in the page total and in that list's own flag, which a later
// success clears again. Returns false after a failure, and the caller then skips the merge, so the
// entries already shown stay.
bool MediaFavoritesPageViewModel::TakeFetch(const Load& load, const std::shared_ptr<int>& failed, bool& flag) {
    *load.Failures += *failed;
    SetFlag(flag, *failed > 0);
    return *failed == 0;
}

MediaFavoritesPageViewModel::MediaFavoritesPageViewModel(LibraryContextPtr context, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _movies(new ItemListModel(this)),
      _series(new ItemListModel(this)),
      _episodes(new ItemListModel(this)),
      _people(new ItemListModel(this)) {}

Command* MediaFavoritesPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand", [this](QVariant) { return InitializeAsync(); });
}
Command* MediaFavoritesPageViewModel::RefreshCommand() {
    // Returning early keeps the setup below to the call that creates the command.
    if (_refreshCommand) return _refreshCommand;
    auto* command = Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
    // A Try again pressed while the command runs refreshes once more after it.
    command->SetKeepsLatest(true);
    return command;
}

void MediaFavoritesPageViewModel::pageInitialize() {
    InitializeCommand()->execute();
    // The first load is stamped too, so the throttle counts it when pageRefresh asks.
    _throttle.Stamp();
}

void MediaFavoritesPageViewModel::pageRefresh(bool force) {
    if (!_isInitialized || !_throttle.Allows(force)) return;
    RefreshCommand()->execute();
    _throttle.Stamp();
}

// RefreshAsync handles its load errors itself, so the page counts as initialised even after a
// failed load, and pageRefresh can then try again. If ClearState ran during the wait, the
// generation differs and the flag stays false, which lets the page be initialised anew.
QCoro::Task<> MediaFavoritesPageViewModel::InitializeAsync() {
    if (_isInitialized) co_return;
    QPointer<MediaFavoritesPageViewModel> self(this);
    auto generation = _generation;
    co_await RefreshAsync();
    if (self && generation == _generation) SetFlag(_isInitialized, true);
}

void MediaFavoritesPageViewModel::UpdateFlags() {
    SetFlag(_isMoviesEmpty, _movies->IsEmpty());
    SetFlag(_isSeriesEmpty, _series->IsEmpty());
    SetFlag(_isEpisodesEmpty, _episodes->IsEmpty());
    SetFlag(_isPeopleEmpty, _people->IsEmpty());
    SetFlag(_isNoData, _movies->IsEmpty() && _series->IsEmpty() && _episodes->IsEmpty() && _people->IsEmpty());
}

QCoro::Task<> MediaFavoritesPageViewModel::RefreshAsync() {
    // While the first load of an empty page runs, further requests are dropped, not queued.
    if (_isLoading) co_return;
    QPointer<MediaFavoritesPageViewModel> self(this);
    if (_isRefreshing) {
        // Asked for while a refresh runs (a Try again pressed during a load, after the running
        // refresh has asked the server): another refresh follows it, one for all who asked meanwhile.
        const auto generation = _generation;
        co_await qCoro(this, &MediaFavoritesPageViewModel::refreshEnded);
        // ClearState also emits refreshEnded, so a waiter can wake to a cleared page; the
        // generation check sends it away.
        if (!self || generation != _generation || _isLoading) co_return;
        // Say B and C wait for A. When A ends, B wakes, finds no refresh running and goes on to
        // start one; C then finds B's refresh running, waits for its end and returns without a
        // third.
        if (_isRefreshing) {
            co_await qCoro(this, &MediaFavoritesPageViewModel::refreshEnded);
            co_return;
        }
    }
    _isRefreshing = true;
    // The loading state is shown only when there is nothing on the page; otherwise the old entries
    // stay visible during the refresh.
    if (_movies->IsEmpty() && _series->IsEmpty() && _episodes->IsEmpty() && _people->IsEmpty()) SetFlag(_isLoading, true);
    auto load = std::make_shared<Load>(Load{_generation, nullptr, _cancel.Token()});
    // The local copy keeps the context alive across the waits, even if the page is destroyed
    // meanwhile.
    auto context = _context;
    bool failed = false;
    std::string failure;
    try {
        load->Server = co_await context->GetServerAsync();
    } catch (const std::exception& error) {
        failed = true;
        failure = FailureText(error).toStdString();
        core::LogException(spdlog::level::err, error, "Failed to refresh Emby favorites page.");
    }
    // An outdated run must not reset the flags here: ClearState has already done so, and they may
    // now belong to a newer refresh.
    if (!self || load->Generation != _generation) co_return;
    if (load->Server) {
        // QCoro tasks start when they are called, so all four loads are under way before the first
        // is awaited.
        QCoro::Task<> loads[] = {LoadProductsAsync(load, _movies, MediaItemKind::Movie),
                                 LoadProductsAsync(load, _series, MediaItemKind::Series), LoadEpisodesAsync(load),
                                 LoadPeopleAsync(load)};
        for (auto& task : loads) {
            // Catching per task lets the remaining loads be awaited after one throws. Only the
            // first error's text is kept for the tip, while each one is logged.
            try {
                co_await task;
            } catch (const std::exception& error) {
                if (!failed) failure = FailureText(error).toStdString();
                failed = true;
                core::LogException(spdlog::level::err, error, "Failed to refresh Emby favorites page.");
            }
        }
        if (!self || load->Generation != _generation) co_return;
    }
    if (failed) context->ShowTip(QString::fromStdString(failure), kit::InfoType::Error);
    // Has to come before _isFailed is worked out, which reads the _isNoData set here.
    UpdateFlags();
    // A page left with nothing to show because its calls failed is a failure with its retry, not
    // "no favourites".
    SetFlag(_isFailed, !load->Server || (_isNoData && *load->Failures > 0));
    SetFlag(_isLoading, false);
    // Cleared before the signal, because a waiter that woke to a set flag would wait for yet
    // another refresh to end.
    _isRefreshing = false;
    emit refreshEnded();
}

QCoro::Task<> MediaFavoritesPageViewModel::LoadProductsAsync(std::shared_ptr<Load> load, ItemListModel* list,
                                                             MediaItemKind kind) {
    QPointer<MediaFavoritesPageViewModel> self(this);
    auto server = load->Server;
    auto cancel = load->Cancel;
    auto query = FavoritesQuery(kind);
    // The fetch holds copies of the server, query and token and nothing of the page, so it stays
    // valid if the page goes away.
    auto fetch = [server, query, cancel] { return server->GetItems(query, cancel).Items; };
    const char* failure = kind == MediaItemKind::Movie ? "Failed to load movie favorites." : "Failed to load series favorites.";
    auto failed = std::make_shared<int>(0);
    auto items = co_await FetchItemsAsync(fetch, failure, failed);
    if (!self || load->Generation != _generation) co_return;
    if (!TakeFetch(*load, failed, kind == MediaItemKind::Movie ? _isMoviesFailed : _isSeriesFailed)) co_return;
    auto context = _context;
    // The action lives on in the cards, so it holds a QPointer; make and update below may capture
    // by reference because they are used only within this call.
    ProductItemViewModel::UnfavoriteAction remove = [self, kind](ProductItemViewModel* entry) {
        if (!self) return;
        if (kind == MediaItemKind::Movie)
            self->RemoveMovie(entry);
        else
            self->RemoveSeries(entry);
    };
    auto make = [&](MediaItem& item) -> QObject* {
        return new ProductItemViewModel(context, *server, std::move(item), remove, {}, ProductItemViewModel::kCardWidth);
    };
    auto update = [&](ProductItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(*server, std::move(item)); };
    // A false result means a repeated id. The exception reaches the task loop in RefreshAsync,
    // which logs it and shows the tip.
    if (!MergeByKey<ProductItemViewModel>(*list, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The favourites repeat an id.");
}

QCoro::Task<> MediaFavoritesPageViewModel::LoadEpisodesAsync(std::shared_ptr<Load> load) {
    QPointer<MediaFavoritesPageViewModel> self(this);
    auto server = load->Server;
    auto cancel = load->Cancel;
    auto query = FavoritesQuery(MediaItemKind::Episode);
    auto fetch = [server, query, cancel] { return server->GetItems(query, cancel).Items; };
    auto failed = std::make_shared<int>(0);
    const char* failure = _context->ServerType() == core::ConnectorType::Jellyfin ? "Failed to get Jellyfin favorite episodes."
                                                                                 : "Failed to load episode favorites.";
    auto items = co_await FetchItemsAsync(fetch, failure, failed);
    if (!self || load->Generation != _generation) co_return;
    if (!TakeFetch(*load, failed, _isEpisodesFailed)) co_return;
    auto context = _context;
    EpisodeItemViewModel::Actions actions;
    actions.Unfavorite = [self](EpisodeItemViewModel* entry) {
        if (self) self->RemoveEpisode(entry);
    };
    auto make = [&](MediaItem& item) -> QObject* {
        return new EpisodeItemViewModel(context, *server, std::move(item), actions);
    };
    auto update = [&](EpisodeItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(*server, std::move(item)); };
    if (!MergeByKey<EpisodeItemViewModel>(*_episodes, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The favourite episodes repeat an id.");
}

// Works like the other loaders, but removes repeated ids before merging, since MergeByKey's
// refusal of them would end in the exception below.
QCoro::Task<> MediaFavoritesPageViewModel::LoadPeopleAsync(std::shared_ptr<Load> load) {
    QPointer<MediaFavoritesPageViewModel> self(this);
    auto server = load->Server;
    auto cancel = load->Cancel;
    auto fetch = [server, cancel] { return server->GetPeople(FavoritePeople::Row, std::nullopt, kPageSize, {}, MediaSortOrder::Ascending, cancel).Items; };
    auto failed = std::make_shared<int>(0);
    auto fetched = co_await FetchItemsAsync(fetch, "Failed to load people favorites.", failed);
    if (!self || load->Generation != _generation) co_return;
    if (!TakeFetch(*load, failed, _isPeopleFailed)) co_return;
    // A person the server lists twice shows once.
    std::unordered_set<std::string> seen;
    std::vector<MediaItem> items;
    // The first occurrence wins and the server's order is kept: ids a, b, a become a, b.
    for (auto& item : fetched)
        if (seen.insert(item.Id).second) items.push_back(std::move(item));
    auto context = _context;
    PeopleItemViewModel::UnfavoriteAction remove = [self](PeopleItemViewModel* entry) {
        if (self) self->RemovePerson(entry);
    };
    auto make = [&](MediaItem& item) -> QObject* { return new PeopleItemViewModel(context, *server, item, remove); };
    auto update = [&](PeopleItemViewModel* entry, MediaItem& item) { entry->UpdateProperties(*server, item); };
    if (!MergeByKey<PeopleItemViewModel>(*_people, items, IdKeyOf<MediaItem>, make, update))
        throw std::invalid_argument("The favourite people repeat an id.");
}

// An entry that is null or no longer in the list changes nothing. Otherwise the flags are worked
// out again, so removing the last entry of the last filled list turns on _isNoData.
void MediaFavoritesPageViewModel::Remove(ItemListModel* list, QObject* entry) {
    if (!entry || !list->Remove(entry)) return;
    UpdateFlags();
}

void MediaFavoritesPageViewModel::RemoveMovie(ProductItemViewModel* entry) { Remove(_movies, entry); }
void MediaFavoritesPageViewModel::RemoveSeries(ProductItemViewModel* entry) { Remove(_series, entry); }
void MediaFavoritesPageViewModel::RemoveEpisode(EpisodeItemViewModel* entry) { Remove(_episodes, entry); }
void MediaFavoritesPageViewModel::RemovePerson(PeopleItemViewModel* entry) { Remove(_people, entry); }

void MediaFavoritesPageViewModel::ClearState() {
    // Raised before cancelling, so that whatever the cancellation wakes already finds itself
    // outdated.
    ++_generation;
    _cancel.Cancel();
    // A cancelled source stays cancelled; the next refresh needs a token from a new one.
    _cancel = core::CancelSource();
    for (bool* flag : {&_isLoading, &_isInitialized, &_isMoviesEmpty, &_isSeriesEmpty, &_isEpisodesEmpty, &_isPeopleEmpty,
                       &_isNoData, &_isFailed, &_isMoviesFailed, &_isSeriesFailed, &_isEpisodesFailed, &_isPeopleFailed})
        SetFlag(*flag, false);
    for (auto* list : {_movies, _series, _people, _episodes}) list->Clear();
    // The interrupted refresh leaves at its generation check without ending itself, so its flag is
    // cleared here and its waiters are woken; otherwise later requests would wait for a signal
    // that never comes.
    if (_isRefreshing) {
        _isRefreshing = false;
        emit refreshEnded();
    }
}

}  // namespace rz::app
