/*
 * Holds what one list of a collection needs apart from its loading: name, icon, sort filters and
 * an empty paged list that the owning page fills. A table says which server offers which kind and
 * under which settings key its sort is remembered. The constructor builds the filters and restores
 * the remembered one. Picking a filter activates it, saves it and then calls the reload callback;
 * ActiveAsync calls the select callback.
 */
#include "app/library/collections/CollectionSubViewViewModel.h"

#include <algorithm>
#include <stdexcept>

#include "app/common/ResourceToolkit.h"
#include "app/library/lists/ListPageKinds.h"

namespace rz::app {
namespace {

using Kind = CollectionSubViewKind;
using namespace sort_filters;

// Key is both the kind name given to the page and a part of the Jellyfin settings key, so changing
// it also loses the remembered sort.
struct KindInfo {
    Kind K;
    const char* Key;
    StringNames Name;
    const char* Icon;
    const char* EmbyKey;  // the Emby key; null: no filters or not an Emby kind
    bool Emby;
    bool Jellyfin;  // the Jellyfin key carries Key
};

const KindInfo kKinds[] = {
    {Kind::Movies, "Movies", StringNames::Movie, "MoviesAndTv", "EmbyCollectionMovieActiveFilter", true, true},
    {Kind::Series, "Series", StringNames::Series, "Tv", "EmbyCollectionSeriesActiveFilter", true, true},
    {Kind::Playlists, "Playlists", StringNames::Playlist, "TextBulletListSquare", "EmbyCollectionPlaylistsActiveFilter", true, false},
    {Kind::Tags, "Tags", StringNames::Tag, "Tag", nullptr, true, false},
    {Kind::Genres, "Genres", StringNames::Genre, "Color", nullptr, true, true},
    {Kind::Folders, "Folders", StringNames::Folder, "Folder", "EmbyFolderActiveFilter", true, false},
    {Kind::Episodes, "Episodes", StringNames::Episodes, "FilmstripPlay", nullptr, false, true},
};

// server.Column indexes the pair {Emby, Jellyfin} and must be 0 or 1. Episodes with column 0 reads
// false, so the loop runs out and the function throws.
const KindInfo& InfoOf(Kind kind, const MediaServerDialect& server) {
    for (const auto& info : kKinds) {
        const bool offered[] = {info.Emby, info.Jellyfin};
        if (info.K == kind && offered[server.Column]) return info;
    }
    throw std::out_of_range("The collection has no such sub-view.");
}


// The order matters: the constructor falls back to the first entry as the title sort. An empty
// result means the kind has no filters.
std::vector<FilterEntry> SpecsOf(Kind kind, const MediaServerDialect& server) {
    switch (kind) {
    // A library's movies and series sort as the movies and series pages do.
    case Kind::Movies: return MovieFilterEntries(server);
    case Kind::Series: return SeriesFilterEntries(server);
    case Kind::Playlists: return {kTitle, kDateCreated, kRuntime, kCommunityRating};
    case Kind::Folders: return FolderFilterEntries(server);
    case Kind::Episodes:
        return {{"SeriesSortName,SortName", "Title", true}, kPublishDate, kYear, kDateCreated, kDatePlayed, kRuntime, kPlayCount};
    case Kind::Tags:
    case Kind::Genres: break;
    }
    return {};
}

}  // namespace

std::vector<FilterEntry> FolderFilterEntries(const MediaServerDialect& server) {
    std::vector<FilterEntry> out;
    if (server.SortsByFileName) out.push_back(kFileName);
    out.insert(out.end(), {kTitle, {"ProductionYear,PremiereDate", "PublishDate", false}, kYear, kDateCreated, kCriticRating,
                           kCommunityRating, kDatePlayed, kRuntime, kPlayCount});
    return out;
}

// For a dialect named "Emby" the text given to Prefixed is "EmbyFolderActiveFilter", which the
// folders row of kKinds carries too.
std::string FolderActiveFilterKey(LibraryContext& context) {
    return sort_keys::Prefixed(context, std::string(context.Dialect().Name) + "FolderActiveFilter");
}

CollectionSubViewViewModel::CollectionSubViewViewModel(LibraryContextPtr context, CollectionSubViewKind kind,
                                                       Callback reload, Callback select, QObject* parent)
    : ViewModelBase(parent),
      _context(std::move(context)),
      _kind(kind),
      _reload(std::move(reload)),
      _select(std::move(select)),
      _items(new kit::PagedListModel(kPageSize, this)) {
    const auto& dialect = _context->Dialect();
    const auto& info = InfoOf(kind, dialect);
    _name = ResourceToolkit::Text(info.Name);
    _icon = QString::fromLatin1(info.Icon);
    FilterConditionViewModel::Handler handler = [this](FilterConditionViewModel* filter) {
        return HandleFilterActivatedAsync(filter);
    };
    auto specs = SpecsOf(kind, dialect);
    AddFilters(_context, this, specs, handler, _filters);
    if (!_filters.empty()) {
        // Until the user picks one, the list sorts by title: "SortName", or the kind's own title sort.
        std::string byTitle = "SortName";
        // With no plain "SortName" entry the first one is the default, for episodes
        // "SeriesSortName,SortName".
        if (std::none_of(specs.begin(), specs.end(), [&](const FilterEntry& spec) { return spec.Id == byTitle; }))
            byTitle = specs.front().Id;
        ActivateFilter(_filters, _context->Settings().ReadLocalSetting(ActiveFilterKey(), byTitle));
    }
}

QString CollectionSubViewViewModel::KindName() const {
    return QString::fromLatin1(InfoOf(_kind, _context->Dialect()).Key);
}

// For Jellyfin movies the text before prefixing is "JellyfinCollectionMoviesActiveFilter". A
// server without prefixed keys uses the table's Emby key as it stands.
std::string CollectionSubViewViewModel::ActiveFilterKey() const {
    const auto& dialect = _context->Dialect();
    const auto& info = InfoOf(_kind, dialect);
    if (dialect.PrefixesSubViewKeys)
        return sort_keys::Prefixed(*_context, std::string(dialect.Name) + "Collection" + info.Key + "ActiveFilter");
    return info.EmbyKey ? info.EmbyKey : "";
}

kit::Command* CollectionSubViewViewModel::ActiveCommand() {
    return kit::Command::Lazy(_activeCommand, this, "ActiveCommand", [this](QVariant) { return ActiveAsync(); });
}

QCoro::Task<> CollectionSubViewViewModel::ActiveAsync() {
    if (!_select) co_return;
    auto select = _select(this);
    co_await select;
}

// The filter is activated before the reload, because the page builds its query from the active
// filter. Without a reload callback the choice is still saved.
QCoro::Task<> CollectionSubViewViewModel::HandleFilterActivatedAsync(FilterConditionViewModel* filter) {
    ActivateFilter(_filters, filter->SortId());
    _context->Settings().WriteLocalSetting(ActiveFilterKey(), filter->SortId());
    if (!_reload) co_return;
    auto reload = _reload(this);
    co_await reload;
}

}  // namespace rz::app
