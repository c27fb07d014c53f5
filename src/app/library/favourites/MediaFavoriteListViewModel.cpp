/*
 * Builds two paged favourites lists on the library list page by handing the base class a
 * ListPageKind and overriding a few of its hooks. For episodes and people, the kind decides the
 * filters and default sort per server, how a page is requested, and which entry type is made.
 * Entries get an action that takes them off the list again. The movie and series variant only
 * forces the favourites flag on and removes a card when it is unfavourited.
 */
#include "app/library/favourites/MediaFavoriteListViewModel.h"

#include <QPointer>

#include "app/library/items/EpisodeItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"

namespace rz::app {

namespace {

const FilterEntry kSeriesOrder{"SeriesSortName,ParentIndexNumber,IndexNumber,SortName", "Series", true};
const FilterEntry kResolution{"Resolution,SortName", "Resolution", false};
const FilterEntry kSeriesTitle{"SeriesSortName,SortName", "Title", true};

}  // namespace

// The rows are picked by position, so their order has to follow the dialects' Column numbers.
// Column 0 gets the twelve-entry row and column 1 the seven-entry row.
std::vector<FilterEntry> MediaFavoriteListViewModel::FilterEntries(Kind kind, const MediaServerDialect& dialect) {
    using namespace sort_filters;
    if (kind == Kind::People) return {kTitle, kYear};
    // Episodes, per server (the dialect's column).
    const std::vector<FilterEntry> episodes[] = {
        {kSeriesOrder, kFileName, kTitle, kResolution, kPublishDate, kYear, kDateCreated, kCriticRating,
         kCommunityRating, kDatePlayed, kRuntime, kPlayCount},
        {kSeriesTitle, kPublishDate, kDateCreated, kCommunityRating, kDatePlayed, kRuntime, kPlayCount},
    };
    // A column past the table, such as 2, yields an empty list instead of reading beyond the
    // array.
    return dialect.Column < std::size(episodes) ? episodes[dialect.Column] : std::vector<FilterEntry>{};
}

// kSeriesOrder stands only in the first episode row of FilterEntries and kSeriesTitle only in the
// second, so a change to the rows or the columns has to keep both methods in step.
std::string MediaFavoriteListViewModel::DefaultSortBy(Kind kind, const MediaServerDialect& dialect) {
    if (kind == Kind::People) return sort_filters::kTitle.Id;
    // Emby sorts by series, season and episode; any other server by series and name.
    return dialect.Column == EmbyDialect().Column ? kSeriesOrder.Id : kSeriesTitle.Id;
}

namespace {

// The favourites of the kind as a list page: the filters of the kind, favourites only; people are
// listed whatever their item type.
ListPageKind FavoriteListKind(MediaFavoriteListViewModel::Kind kind) {
    using Kind = MediaFavoriteListViewModel::Kind;
    ListPageKind page;
    page.Identifier = kind == Kind::People ? "People" : "Episode";
    if (kind == Kind::Episodes) page.IncludeTypes = "Episode";
    page.IsFavorite = true;
    // The kind is captured by value because these functions are called after FavoriteListKind has
    // returned.
    page.Filters = [kind](const MediaServerDialect& dialect) { return MediaFavoriteListViewModel::FilterEntries(kind, dialect); };
    page.DefaultSortBy = [kind](const MediaServerDialect& dialect) {
        return MediaFavoriteListViewModel::DefaultSortBy(kind, dialect);
    };
    page.EmbyFields = [](const std::string&) { return std::string(); };
    return page;
}

}  // namespace

// The base is constructed before _kind is set, so the page kind is built from the argument and not
// from the member.
MediaFavoriteListViewModel::MediaFavoriteListViewModel(LibraryContextPtr context, Kind kind, QObject* parent)
    : LibraryListPageViewModel(std::move(context), FavoriteListKind(kind), parent), _kind(kind) {}

LibraryListPageViewModel::PageRequest MediaFavoriteListViewModel::RequestOf(std::shared_ptr<IMediaServer> server) const {
    if (_kind == Kind::Episodes) {
        // Favourite episodes ask for their page and nothing more.
        auto request = LibraryListPageViewModel::RequestOf(std::move(server));
        // The query is taken by value so that Bare can be set on a copy, leaving the caller's
        // query as it was.
        return [request](MediaItemQuery query, const core::CancelToken& cancel) {
            query.Bare = true;
            return request(query, cancel);
        };
    }
    // Only the range, the sort and the cancel token are passed on; nothing else in the query
    // affects a people page. The captured pointer keeps the server alive as long as the request
    // function exists.
    return [server](const MediaItemQuery& query, const core::CancelToken& cancel) {
        return server->GetPeople(FavoritePeople::List, query.StartIndex, query.Limit, query.SortFields, query.SortOrder, cancel);
    };
}

QObject* MediaFavoriteListViewModel::MakeEntry(const IMediaServer& server, MediaItem item) {
    // The entry's action may be called after this list is gone; the QPointer is null by then and
    // the call does nothing.
    QPointer<MediaFavoriteListViewModel> self(this);
    if (_kind == Kind::People)
        return new PeopleItemViewModel(Context(), server, std::move(item), [self](PeopleItemViewModel* entry) {
            if (self) self->RemoveEntry(entry);
        });
    EpisodeItemViewModel::Actions actions;
    actions.Unfavorite = [self](EpisodeItemViewModel* entry) {
        if (self) self->RemoveEntry(entry);
    };
    return new EpisodeItemViewModel(Context(), server, std::move(item), actions);
}

std::string MediaFavoriteListViewModel::LoadFailureText() const {
    return _kind == Kind::People ? "Failed to load favourite people." : "Failed to load favourite episodes.";
}

ListPageKind MediaFavoriteProductListViewModel::FavoriteKind(ListPageKind page) {
    page.IsFavorite = true;
    return page;
}

MediaFavoriteProductListViewModel::MediaFavoriteProductListViewModel(LibraryContextPtr context, ListPageKind page,
                                                                     QObject* parent)
    : LibraryListPageViewModel(std::move(context), FavoriteKind(std::move(page)), parent) {}

void MediaFavoriteProductListViewModel::OnUnfavorite(ProductItemViewModel* card) { RemoveEntry(card); }

}  // namespace rz::app
