/*
 * Fills a list with pages of server items and keeps late answers out of it. InitializeAsync builds
 * the filters and starts the first load; LoadItemsAsync waits for the server, builds the query,
 * runs it in the background and turns the answer into cards. Refreshing, choosing a filter and
 * taking a new subject all pass through DropItems, which cancels the request and makes its ticket
 * stale. After each wait a load therefore checks that the page still exists and that its ticket is
 * current before it touches any state.
 */
#include "app/library/lists/LibraryListPageViewModel.h"

#include <QPointer>

#include <set>

#include <spdlog/spdlog.h>

#include "app/library/lists/EpisodeEntries.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {
namespace {

using kit::Command;

// Splits at the commas and drops names that map to Other. "Series,Movie" gives "Series" from 0 to
// 6, then "Movie" from 7 to the end; start then lies past the size and the loop stops. An empty
// string gives no kinds.
std::vector<MediaItemKind> KindsOf(const std::string& names) {
    std::vector<MediaItemKind> kinds;
    std::size_t start = 0;
    while (start < names.size()) {
        auto end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        if (auto kind = MediaItemKindOf(names.substr(start, end - start)); kind != MediaItemKind::Other)
            kinds.push_back(kind);
        start = end + 1;
    }
    return kinds;
}

}  // namespace

LibraryListPageViewModel::LibraryListPageViewModel(LibraryContextPtr context, ListPageKind page, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _page(std::move(page)),
      _items(new kit::PagedListModel(kPageSize, this)) {}

Command* LibraryListPageViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand", [this](QVariant) { return InitializeAsync(); });
}
Command* LibraryListPageViewModel::LoadItemsCommand() {
    return Command::Lazy(_loadItemsCommand, this, "LoadItemsCommand", [this](QVariant) { return LoadItemsAsync(); });
}
Command* LibraryListPageViewModel::RefreshCommand() {
    return Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

std::string LibraryListPageViewModel::ActiveFilterKey() const {
    return sort_keys::ActiveFilter(*_context, _page.Identifier.empty() ? _page.IncludeTypes : _page.Identifier);
}

QCoro::Task<> LibraryListPageViewModel::InitializeAsync() {
    if (_isLoading || _isIncrementalLoading) co_return;
    if (_isInitialized) {
        // Shown again after a failed load, the page asks again for what failed (the server may be back).
        if (_isFailed) co_await LoadItemsAsync();
        co_return;
    }
    const auto& dialect = _context->Dialect();
    QPointer<LibraryListPageViewModel> self(this);
    // The handler holds a guarded pointer, so it does nothing once the page is gone.
    FilterConditionViewModel::Handler handler = [self](FilterConditionViewModel* filter) -> QCoro::Task<> {
        if (self) co_await self->HandleFilterActivatedAsync(filter);
    };
    AddFilters(_context, this, _page.Filters(dialect), handler, _filters);
    emit filtersChanged();
    // Needs the filters in place. A stored id that this server's table does not offer marks none
    // of them, and BuildQuery then goes without an active filter.
    ActivateFilter(_filters, _context->Settings().ReadLocalSetting(ActiveFilterKey(), _page.DefaultSortBy(dialect)));
    // Reset raises this counter. Without the comparison after the load, a page emptied meanwhile
    // would count as initialized with its filters gone, and the next initialization would return
    // early instead of rebuilding them.
    auto generation = _stateGeneration;
    co_await LoadItemsAsync();
    // Initialized also after a failed first load; not when the page was emptied meanwhile.
    if (self && generation == _stateGeneration) _isInitialized = true;
}

MediaItemQuery LibraryListPageViewModel::BuildQuery(const MediaServerDialect& server) const {
    MediaItemQuery query;
    query.StartIndex = _items->NextStartIndex();
    query.Limit = kPageSize;
    query.Recursive = true;
    query.IsFavorite = _page.IsFavorite;
    std::string sortId;
    if (auto* active = ActiveFilter(_filters)) {
        sortId = active->SortId();
        query.SortFields = sortId;
        query.SortOrder = active->IsAscending() ? MediaSortOrder::Ascending : MediaSortOrder::Descending;
    } else if (server.SortsUnsortedByNameDescending) {
        // Reached when no filter is active, as on the playlists page, which has none. For other
        // servers the query then carries no sort at all.
        query.SortFields = "SortName";
        query.SortOrder = MediaSortOrder::Descending;
    }
    // Without an active filter the fields follow the default sort id, though the query itself does
    // not sort by it.
    query.Fields = _page.EmbyFields(sortId.empty() ? _page.DefaultSortBy(server) : sortId);
    // A genre opened without types falls back to the page's own list.
    query.Types = KindsOf(_page.SubjectKind == ListPageKind::Subject::Genre && !_subjectTypes.empty() ? _subjectTypes
                                                                                                      : _page.IncludeTypes);
    switch (_page.SubjectKind) {
    case ListPageKind::Subject::Genre:
        (_subjectIsTag ? query.TagIds : query.GenreIds) = {_subjectId};
        break;
    case ListPageKind::Subject::Person:
        if (!_subjectId.empty()) query.PersonIds = {_subjectId};
        break;
    case ListPageKind::Subject::Playlist: query.ParentId = _subjectId; break;
    case ListPageKind::Subject::None: break;
    }
    return query;
}

void LibraryListPageViewModel::SetLoading(bool loading, bool incremental) {
    SetProperty(_isLoading, loading, &LibraryListPageViewModel::isLoadingChanged);
    SetProperty(_isIncrementalLoading, incremental, &LibraryListPageViewModel::isIncrementalLoadingChanged);
}

QCoro::Task<> LibraryListPageViewModel::LoadItemsAsync() {
    // Either flag blocks a second load, so two requests never ask for the same start index.
    if (_items->IsEnd() || _isLoading || _isIncrementalLoading) co_return;
    bool first = _items->IsEmpty();
    SetLoading(first, !first);
    QPointer<LibraryListPageViewModel> self(this);
    // Ticket and token are taken before the first wait. DropItems replaces _cancel, so a token
    // read later could belong to the new source, and this load would miss its own cancellation.
    auto ticket = _items->BeginLoad();
    auto cancel = _cancel.Token();
    auto context = _context;
    bool failed = false;
    try {
        auto server = co_await context->RequireServerAsync();
        if (self && _items->IsCurrent(ticket)) {
            auto query = BuildQuery(server->Dialect());
            auto request = RequestOf(server);
            // The job captures copies and not the page, which may be deleted while the request
            // runs off the UI thread.
            auto load = [request, query, cancel] { return request(query, cancel); };
            auto page = co_await kit::background(load);
            if (self && _items->IsCurrent(ticket)) {
                // A server that ignores the start index sends the same page again: the list ends there.
                std::set<std::string> ids;
                for (const auto& item : page.Items) ids.insert(item.Id);
                // Compared as sets, so the order within a page does not matter. If start 0 and
                // start 50 bring the same 50 ids, the second answer adds no cards and ends the
                // list. An empty page takes the other branch.
                if (query.StartIndex > 0 && !ids.empty() && ids == _lastPageIds) {
                    _items->AppendPage(ticket, {}, true);
                } else {
                    _lastPageIds = std::move(ids);
                    std::vector<QObject*> cards;
                    for (auto& item : page.Items) cards.push_back(MakeEntry(*server, std::move(item)));
                    // Noted before the cards are moved away, since the vector can't be relied on
                    // afterwards.
                    bool added = !cards.empty();
                    _items->AppendPage(ticket, std::move(cards));
                    if (added) emit itemsUpdated();
                }
            }
        }
    } catch (const core::OperationCanceled&) {
        // Dropped by a reset: the new state owns the flags.
    } catch (const std::exception& error) {
        failed = true;
        if (self) core::LogException(spdlog::level::err, error, LoadFailureText());
    }
    // A stale load leaves the flags alone: they belong to whatever replaced it.
    if (!self || !_items->IsCurrent(ticket)) co_return;
    SetLoading(false, false);
    SetNoItems(_items->IsEmpty());
    SetFailed(failed);
}

LibraryListPageViewModel::PageRequest LibraryListPageViewModel::RequestOf(std::shared_ptr<IMediaServer> server) const {
    return [server](const MediaItemQuery& query, const core::CancelToken& cancel) { return server->GetItems(query, cancel); };
}

QObject* LibraryListPageViewModel::MakeEntry(const IMediaServer& server, MediaItem item) {
    // A playlist's episodes show as episodes (wide picture, series name) and open their detail page.
    if (_page.SubjectKind == ListPageKind::Subject::Playlist && item.Kind == MediaItemKind::Episode)
        return new EpisodeItemViewModel(_context, server, std::move(item), OpenEpisodeActions(_context));
    return new ProductItemViewModel(_context, server, std::move(item), [this](ProductItemViewModel* card) { OnUnfavorite(card); });
}

void LibraryListPageViewModel::RemoveEntry(QObject* entry) {
    // An entry that is not listed changes nothing and sends no signal.
    if (!entry || !_items->Remove(entry)) return;
    emit itemsUpdated();
    SetNoItems(_items->IsEmpty());
}

QCoro::Task<> LibraryListPageViewModel::RefreshAsync() {
    DropItems();
    // Must come before the load: the dropped request will not clear its own flags, and
    // LoadItemsAsync returns at once while one is set.
    SetLoading(false, false);
    SetNoItems(false);
    SetFailed(false);
    co_await LoadItemsAsync();
}

QCoro::Task<> LibraryListPageViewModel::HandleFilterActivatedAsync(FilterConditionViewModel* filter) {
    // Marked before the reload, because BuildQuery reads the active filter from the list.
    ActivateFilter(_filters, filter->SortId());
    _context->Settings().WriteLocalSetting(ActiveFilterKey(), filter->SortId());
    co_await RefreshAsync();
}

void LibraryListPageViewModel::DropItems() {
    // A cancelled source stays cancelled, so the next load needs a new one. Resetting the list
    // also shuts out an answer that had arrived before the cancellation.
    _cancel.Cancel();
    _cancel = core::CancelSource();
    _items->Reset();
    _lastPageIds.clear();
}

void LibraryListPageViewModel::Reset() {
    ++_stateGeneration;
    _isInitialized = false;
    DropItems();
    SetNoItems(false);
    SetFailed(false);
    SetLoading(false, false);
    // The list is emptied and announced while the filters still exist, so bindings can let go of
    // them first. Deletion waits for the event loop, as a filter's own command may still be
    // running.
    auto filters = std::move(_filters);
    _filters.clear();
    emit filtersChanged();
    for (auto* filter : filters) filter->deleteLater();
}

void LibraryListPageViewModel::inject(const QVariant& parameter) {
    MediaItem subject;
    std::string types;
    if (parameter.canConvert<GenreParameter>() && _page.SubjectKind == ListPageKind::Subject::Genre) {
        auto genre = parameter.value<GenreParameter>();
        subject = std::move(genre.Genre);
        types = genre.ItemTypes.toStdString();
    } else if (parameter.canConvert<MediaItem>()) {
        subject = parameter.value<MediaItem>();
    } else {
        return;
    }
    // The person pages take people only.
    if (_page.SubjectKind == ListPageKind::Subject::Person && subject.Kind != MediaItemKind::Person) return;
    // The subject is stored before Reset, which keeps it and only empties the page. Nothing loads
    // here; the next InitializeAsync does that. Injecting the same subject again empties the page
    // as well.
    _subjectId = subject.Id;
    _subjectIsTag = subject.Kind == MediaItemKind::Tag;
    _subjectTypes = types;
    SetProperty(_name, QString::fromStdString(subject.Name), &LibraryListPageViewModel::nameChanged);
    Reset();
}

}  // namespace rz::app
