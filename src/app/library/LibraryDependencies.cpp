/*
 * Builds the library's page view models once and makes them reachable by page key.
 * AddLibraryServices adds LibraryViewModels as a singleton whose pages share one library context.
 * RegisterLibraryViewModels then ties each page key to a QML page and to a function that fetches
 * the view model from that singleton when asked. The kListPages table drives construction,
 * registration and clearing of the list pages, so those three steps stay in line.
 */
#include "app/library/LibraryDependencies.h"

#include <QUrl>

#include <map>

#include "app/common/PageFrames.h"
#include "app/library/collections/MediaCollectionPageViewModel.h"
#include "app/library/favourites/MediaFavoriteListViewModel.h"
#include "app/library/favourites/MediaFavoritesPageViewModel.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "app/library/home/MediaHomePageViewModel.h"
#include "app/library/lists/MediaActorPageViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "app/library/search/MediaSearchPageViewModel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

// Owns the pages, so the raw pointers the getters return are valid only while LibraryViewModels
// lives. The maps are keyed by page key.
struct LibraryViewModels::Pages {
    std::map<QString, std::unique_ptr<LibraryListPageViewModel>> Lists;
    std::unique_ptr<MediaActorPageViewModel> Actor;
    std::unique_ptr<MediaCollectionPageViewModel> Collection;
    std::unique_ptr<MediaSearchPageViewModel> Search;
    std::unique_ptr<MediaHomePageViewModel> Home;
    std::unique_ptr<MediaFavoritesPageViewModel> Favorites;
    // Holds two different view model classes, hence the common QObject base.
    std::map<QString, std::unique_ptr<QObject>> FavoriteLists;
    std::unique_ptr<MediaProductDetailPageViewModel> Detail;
};

namespace {

// Kind is a function, called when the view models are built, so the table itself holds only
// constants. Overlay marks a page that shows a subject: it takes a parameter when opened, and
// ClearState skips it.
struct ListPage {
    const char* Key;
    ListPageKind (*Kind)();
    bool Overlay;
};

// Key serves as page key, QML file name and stem of the view model name: "MediaMoviePage" loads
// MediaMoviePage.qml and finds its view model under "MediaMoviePageViewModel". A new row needs a
// QML file of that name.
const ListPage kListPages[] = {
    {"MediaMoviePage", MoviesPageKind, false},
    {"MediaSeriesPage", SeriesPageKind, false},
    {"MediaBoxSetPage", BoxSetsPageKind, false},
    {"MediaPlaylistPage", PlaylistsPageKind, false},
    {"MediaGenreDetailPage", GenrePageKind, true},
    {"MediaPersonMoviePage", PersonMoviesPageKind, true},
    {"MediaPersonSeriesPage", PersonSeriesPageKind, true},
    {"MediaPlaylistDetailPage", PlaylistEntriesPageKind, true},
};

// These keys must match the ones the LibraryViewModels constructor puts into FavoriteLists; for a
// key found only here, FavoriteList returns null.
const char* const kFavoriteListPages[] = {"MediaFavoriteMoviePage", "MediaFavoriteSeriesPage",
                                          "MediaFavoriteEpisodePage", "MediaFavoritePeoplePage"};

// A page that takes a parameter is not marked Initializable; the two flags are always opposites.
void RegisterPageType(const QString& key, const QString& qmlPage, bool takesParameter, bool refreshable) {
    PageType page;
    page.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Library/%1.qml").arg(qmlPage));
    page.TakesParameter = takesParameter;
    page.Initializable = !takesParameter;
    page.Refreshable = refreshable;
    PageRegistry::Instance().Register(key, page);
}

void RegisterPage(const QString& key, const QString& qmlPage, bool takesParameter,
                  std::function<QObject*()> viewModel, bool refreshable = false) {
    kit::ViewModels::Register(key + QStringLiteral("ViewModel"), std::move(viewModel));
    RegisterPageType(key, qmlPage, takesParameter, refreshable);
}

}  // namespace

LibraryViewModels::LibraryViewModels(LibraryContextPtr context)
    : _context(std::move(context)), _pages(std::make_unique<Pages>()) {
    for (const auto& page : kListPages)
        _pages->Lists[QString::fromLatin1(page.Key)] = std::make_unique<LibraryListPageViewModel>(_context, page.Kind());
    _pages->Actor = std::make_unique<MediaActorPageViewModel>(_context);
    _pages->Collection = std::make_unique<MediaCollectionPageViewModel>(_context);
    _pages->Search = std::make_unique<MediaSearchPageViewModel>(_context);
    _pages->Home = std::make_unique<MediaHomePageViewModel>(_context);
    _pages->Favorites = std::make_unique<MediaFavoritesPageViewModel>(_context);
    _pages->Detail = std::make_unique<MediaProductDetailPageViewModel>(_context);
    // Movies and series reuse the page kinds of the ordinary list pages; episodes and people have
    // a list class of their own.
    auto& lists = _pages->FavoriteLists;
    lists["MediaFavoriteMoviePage"] = std::make_unique<MediaFavoriteProductListViewModel>(_context, MoviesPageKind());
    lists["MediaFavoriteSeriesPage"] = std::make_unique<MediaFavoriteProductListViewModel>(_context, SeriesPageKind());
    lists["MediaFavoriteEpisodePage"] =
        std::make_unique<MediaFavoriteListViewModel>(_context, MediaFavoriteListViewModel::Kind::Episodes);
    lists["MediaFavoritePeoplePage"] =
        std::make_unique<MediaFavoriteListViewModel>(_context, MediaFavoriteListViewModel::Kind::People);
}

// Defined here, where Pages is complete; the header's unique_ptr<Pages> could not delete an
// incomplete type.
LibraryViewModels::~LibraryViewModels() = default;

// Uses find, not operator[], so that asking for an unknown key does not add an empty entry.
LibraryListPageViewModel* LibraryViewModels::ListPage(const QString& pageKey) const {
    auto it = _pages->Lists.find(pageKey);
    return it == _pages->Lists.end() ? nullptr : it->second.get();
}

MediaActorPageViewModel* LibraryViewModels::ActorPage() const { return _pages->Actor.get(); }
MediaCollectionPageViewModel* LibraryViewModels::CollectionPage() const { return _pages->Collection.get(); }
MediaSearchPageViewModel* LibraryViewModels::SearchPage() const { return _pages->Search.get(); }
MediaHomePageViewModel* LibraryViewModels::HomePage() const { return _pages->Home.get(); }
MediaFavoritesPageViewModel* LibraryViewModels::FavoritesPage() const { return _pages->Favorites.get(); }
MediaProductDetailPageViewModel* LibraryViewModels::DetailPage() const { return _pages->Detail.get(); }

QObject* LibraryViewModels::FavoriteList(const QString& pageKey) const {
    auto it = _pages->FavoriteLists.find(pageKey);
    return it == _pages->FavoriteLists.end() ? nullptr : it->second.get();
}

// The list page pointers are used without a null check, because the constructor made a view model
// for each row of kListPages. The actor, search and detail pages are left as they are.
void LibraryViewModels::ClearState() {
    // The subject pages are emptied when they get their next subject.
    for (const auto& page : kListPages)
        if (!page.Overlay) ListPage(QString::fromLatin1(page.Key))->ClearState();
    _pages->Collection->ClearState();
    _pages->Home->ClearState();
    _pages->Favorites->ClearState();
    // The reference cast throws std::bad_cast for a list that is not an IPrimaryPageViewModel, so
    // a class stored in this map has to implement it.
    for (auto& [key, list] : _pages->FavoriteLists) dynamic_cast<IPrimaryPageViewModel&>(*list).ClearState();
}

void AddLibraryServices(kit::KernelBuilder& builder,
                        std::function<KernelLibraryContext::OpenOverlayFunc(kit::Kernel&)> openOverlay) {
    // openOverlay needs a kernel, which the builder does not have yet, so it is called only inside
    // the factory.
    builder.AddSingleton<LibraryViewModels>([openOverlay](kit::Kernel& kernel) {
        auto context = std::make_shared<KernelLibraryContext>(kernel, openOverlay(kernel));
        return std::make_shared<LibraryViewModels>(context);
    });
}

// The registered functions keep a reference to the kernel, which must therefore outlive them. They
// look the singleton up on each call and hold no page pointer.
void RegisterLibraryViewModels(kit::Kernel& kernel) {
    for (const auto& page : kListPages) {
        QString key = QString::fromLatin1(page.Key);
        // Overlay is passed as takesParameter, so "MediaGenreDetailPage" needs a subject to open
        // while "MediaMoviePage" can be initialized without one.
        RegisterPage(key, key,
                     page.Overlay, [&kernel, key]() -> QObject* {
                         return kernel.GetRequiredService<LibraryViewModels>()->ListPage(key);
                     });
    }
    RegisterPage(library_pages::kActor, library_pages::kActor, true,
                 [&kernel]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->ActorPage(); });
    RegisterPage(library_pages::kCollection, library_pages::kCollection, true, [&kernel]() -> QObject* {
        return kernel.GetRequiredService<LibraryViewModels>()->CollectionPage();
    });
    // The final true makes the page refreshable, as for the favourites page below; the list pages
    // keep the default, false.
    RegisterPage(QStringLiteral("MediaHomePage"), QStringLiteral("MediaHomePage"), false,
                 [&kernel]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->HomePage(); }, true);
    RegisterPage(QStringLiteral("MediaFavoritesPage"), QStringLiteral("MediaFavoritesPage"), false,
                 [&kernel]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->FavoritesPage(); }, true);
    for (const char* page : kFavoriteListPages) {
        QString key = QString::fromLatin1(page);
        RegisterPage(key, key, false,
                     [&kernel, key]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->FavoriteList(key); });
    }
    // The detail page's view model, one for the process.
    kit::ViewModels::Register(library_pages::kDetail + QStringLiteral("ViewModel"), [&kernel]() -> QObject* {
        return kernel.GetRequiredService<LibraryViewModels>()->DetailPage();
    });
    // The detail page finds its view model under "MediaProductDetailPageViewModel"; activations of
    // the window refresh it.
    RegisterPageType(library_pages::kDetail, library_pages::kDetail, true, true);
    // One search page for both servers, under the page key each kind's search opens.
    for (const QString& key : {QStringLiteral("EmbySearchPage"), QStringLiteral("JellyfinSearchPage")})
        RegisterPage(key, QStringLiteral("MediaSearchPage"), true,
                     [&kernel]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->SearchPage(); });
}

}  // namespace rz::app
