#include "app/library/favourites/MediaFavoriteListViewModel.h"

#include <QPointer>

#include <spdlog/spdlog.h>

#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "core/EnumNames.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

using kit::Command;

namespace {

const FilterEntry kSeriesOrder{"SeriesSortName,ParentIndexNumber,IndexNumber,SortName", "Series", true};
const FilterEntry kResolution{"Resolution,SortName", "Resolution", false};
const FilterEntry kSeriesTitle{"SeriesSortName,SortName", "Title", true};

}  // namespace

std::vector<FilterEntry> MediaFavoriteListViewModel::FilterEntries(Kind kind, const MediaServerDialect& dialect) {
    using namespace sort_filters;
    if (kind == Kind::People) return {kTitle, kYear};
    // Episodes, per server (the dialect's column).
    const std::vector<FilterEntry> episodes[] = {
        {kSeriesOrder, kFileName, kTitle, kResolution, kPublishDate, kYear, kDateCreated, kCriticRating,
         kCommunityRating, kDatePlayed, kRuntime, kPlayCount},
        {kSeriesTitle, kPublishDate, kDateCreated, kCommunityRating, kDatePlayed, kRuntime, kPlayCount},
    };
    return dialect.Column < std::size(episodes) ? episodes[dialect.Column] : std::vector<FilterEntry>{};
}

std::string MediaFavoriteListViewModel::DefaultSortBy(Kind kind, const MediaServerDialect& dialect) {
    if (kind == Kind::People) return sort_filters::kTitle.Id;
    return FilterEntries(kind, dialect).front().Id;
}

MediaFavoriteListViewModel::MediaFavoriteListViewModel(LibraryContextPtr context, Kind kind, QObject* parent)
    : ViewModelBase(parent), _context(std::move(context)), _kind(kind), _items(new kit::PagedListModel(kPageSize, this)) {}

Command* MediaFavoriteListViewModel::InitializeCommand() {
    return Command::Lazy(_initializeCommand, this, "InitializeCommand", [this](QVariant) { return InitializeAsync(); });
}
Command* MediaFavoriteListViewModel::LoadItemsCommand() {
    return Command::Lazy(_loadItemsCommand, this, "LoadItemsCommand", [this](QVariant) { return LoadItemsAsync(); });
}
Command* MediaFavoriteListViewModel::RefreshCommand() {
    return Command::Lazy(_refreshCommand, this, "RefreshCommand", [this](QVariant) { return RefreshAsync(); });
}

std::string MediaFavoriteListViewModel::ActiveFilterKey() const {
    return sort_keys::ActiveFilter(*_context, _kind == Kind::People ? "People" : "Episode");
}

QCoro::Task<> MediaFavoriteListViewModel::InitializeAsync() {
    if (_isInitialized || _isLoading) co_return;
    const auto& dialect = _context->Dialect();
    QPointer<MediaFavoriteListViewModel> self(this);
    FilterConditionViewModel::Handler handler = [self](FilterConditionViewModel* filter) -> QCoro::Task<> {
        if (self) co_await self->HandleFilterActivatedAsync(filter);
    };
    AddFilters(_context, this, FilterEntries(_kind, dialect), handler, _filters);
    emit filtersChanged();
    ActivateFilter(_filters, _context->Settings().ReadLocalSetting(ActiveFilterKey(), DefaultSortBy(_kind, dialect)));
    auto generation = _stateGeneration;
    co_await LoadItemsAsync();
    if (self && generation == _stateGeneration) _isInitialized = true;
}

void MediaFavoriteListViewModel::SetLoading(bool loading, bool incremental) {
    SetProperty(_isLoading, loading, &MediaFavoriteListViewModel::stateChanged);
    SetProperty(_isIncrementalLoading, incremental, &MediaFavoriteListViewModel::stateChanged);
}

QCoro::Task<> MediaFavoriteListViewModel::LoadItemsAsync() {
    if (_items->IsEnd() || _isLoading || _isIncrementalLoading) co_return;
    bool first = _items->IsEmpty();
    SetLoading(first, !first);
    QPointer<MediaFavoriteListViewModel> self(this);
    auto ticket = _items->BeginLoad();
    auto cancel = _cancel.Token();
    auto context = _context;
    auto kind = _kind;
    MediaItemQuery query;
    query.StartIndex = _items->NextStartIndex();
    query.Limit = kPageSize;
    query.Recursive = true;
    query.IsFavorite = true;
    query.Types = {MediaItemKind::Episode};
    if (auto* active = ActiveFilter(_filters)) {
        query.SortFields = active->SortId();
        query.SortOrder = active->IsAscending() ? MediaSortOrder::Ascending : MediaSortOrder::Descending;
    } else if (context->Dialect().SortsUnsortedByNameDescending) {
        query.SortFields = "SortName";
        query.SortOrder = MediaSortOrder::Descending;
    }
    try {
        auto server = co_await context->GetServerAsync();
        if (self && _items->IsCurrent(ticket) && server) {
            auto load = [server, query, cancel, kind] {
                return kind == Kind::People ? server->GetPeople(true, query.StartIndex, query.Limit, cancel)
                                            : server->GetItems(query, cancel);
            };
            auto page = co_await kit::background(load);
            if (self && _items->IsCurrent(ticket)) {
                std::vector<QObject*> entries;
                for (auto& item : page.Items) {
                    if (kind == Kind::People) {
                        entries.push_back(new PeopleItemViewModel(context, *server, item, [self](PeopleItemViewModel* e) {
                            if (self) self->OnUnfavorite(e);
                        }));
                    } else {
                        EpisodeItemViewModel::Actions actions;
                        actions.Unfavorite = [self](EpisodeItemViewModel* e) {
                            if (self) self->OnUnfavorite(e);
                        };
                        entries.push_back(new EpisodeItemViewModel(context, *server, std::move(item), actions));
                    }
                }
                bool added = !entries.empty();
                _items->AppendPage(ticket, std::move(entries));
                if (added) emit itemsUpdated();
            }
        }
    } catch (const core::OperationCanceled&) {
        // Dropped by a refresh or a clear: the new state owns the flags.
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error,
                           kind == Kind::People ? "Failed to load favourite people." : "Failed to load favourite episodes.");
    }
    if (!self || !_items->IsCurrent(ticket)) co_return;
    SetLoading(false, false);
    SetNoItems(_items->IsEmpty());
}

void MediaFavoriteListViewModel::DropItems() {
    _cancel.Cancel();
    _cancel = core::CancelSource();
    _items->Reset();
}

QCoro::Task<> MediaFavoriteListViewModel::RefreshAsync() {
    DropItems();
    SetLoading(false, false);
    SetNoItems(false);
    co_await LoadItemsAsync();
}

QCoro::Task<> MediaFavoriteListViewModel::HandleFilterActivatedAsync(FilterConditionViewModel* filter) {
    ActivateFilter(_filters, filter->SortId());
    _context->Settings().WriteLocalSetting(ActiveFilterKey(), filter->SortId());
    co_await RefreshAsync();
}

void MediaFavoriteListViewModel::OnUnfavorite(QObject* entry) {
    if (!entry || !_items->Remove(entry)) return;
    SetNoItems(_items->IsEmpty());
    emit itemsUpdated();
}

void MediaFavoriteListViewModel::ClearState() {
    ++_stateGeneration;
    _isInitialized = false;
    DropItems();
    SetNoItems(false);
    SetLoading(false, false);
    auto filters = std::move(_filters);
    _filters.clear();
    emit filtersChanged();
    for (auto* filter : filters) filter->deleteLater();
}

ListPageKind MediaFavoriteProductListViewModel::FavoriteKind(ListPageKind page) {
    page.IsFavorite = true;
    return page;
}

MediaFavoriteProductListViewModel::MediaFavoriteProductListViewModel(LibraryContextPtr context, ListPageKind page,
                                                                     QObject* parent)
    : LibraryListPageViewModel(std::move(context), FavoriteKind(std::move(page)), parent) {}

void MediaFavoriteProductListViewModel::OnUnfavorite(ProductItemViewModel* card) {
    if (!card || !Items()->Remove(card)) return;
    emit itemsUpdated();
    SetNoItems(Items()->IsEmpty());
}

}  // namespace rz::app
