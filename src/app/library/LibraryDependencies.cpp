#include "app/library/LibraryDependencies.h"

#include <QUrl>

#include <map>

#include "app/common/PageFrames.h"
#include "app/library/collections/MediaCollectionPageViewModel.h"
#include "app/library/lists/MediaActorPageViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "app/library/search/MediaSearchPageViewModel.h"
#include "ui-kit/ViewModels.h"

namespace rz::app {

struct LibraryViewModels::Pages {
    std::map<QString, std::unique_ptr<LibraryListPageViewModel>> Lists;
    std::unique_ptr<MediaActorPageViewModel> Actor;
    std::unique_ptr<MediaCollectionPageViewModel> Collection;
    std::unique_ptr<MediaSearchPageViewModel> Search;
};

namespace {

struct ListPage {
    const char* Key;
    ListPageKind (*Kind)();
    bool Overlay;
};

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

void RegisterPage(const QString& key, const QString& qmlPage, bool takesParameter,
                  std::function<QObject*()> viewModel) {
    kit::ViewModels::Register(key + QStringLiteral("ViewModel"), std::move(viewModel));
    PageType page;
    page.Source = QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Library/%1.qml").arg(qmlPage));
    page.TakesParameter = takesParameter;
    page.Initializable = !takesParameter;
    PageRegistry::Instance().Register(key, page);
}

}  // namespace

LibraryViewModels::LibraryViewModels(LibraryContextPtr context)
    : _context(std::move(context)), _pages(std::make_unique<Pages>()) {
    for (const auto& page : kListPages)
        _pages->Lists[QString::fromLatin1(page.Key)] = std::make_unique<LibraryListPageViewModel>(_context, page.Kind());
    _pages->Actor = std::make_unique<MediaActorPageViewModel>(_context);
    _pages->Collection = std::make_unique<MediaCollectionPageViewModel>(_context);
    _pages->Search = std::make_unique<MediaSearchPageViewModel>(_context);
}

LibraryViewModels::~LibraryViewModels() = default;

LibraryListPageViewModel* LibraryViewModels::ListPage(const QString& pageKey) const {
    auto it = _pages->Lists.find(pageKey);
    return it == _pages->Lists.end() ? nullptr : it->second.get();
}

MediaActorPageViewModel* LibraryViewModels::ActorPage() const { return _pages->Actor.get(); }
MediaCollectionPageViewModel* LibraryViewModels::CollectionPage() const { return _pages->Collection.get(); }
MediaSearchPageViewModel* LibraryViewModels::SearchPage() const { return _pages->Search.get(); }

void LibraryViewModels::ClearState() {
    // The subject pages are emptied when they get their next subject.
    for (const auto& page : kListPages)
        if (!page.Overlay) ListPage(QString::fromLatin1(page.Key))->ClearState();
}

void AddLibraryServices(kit::KernelBuilder& builder,
                        std::function<KernelLibraryContext::OpenOverlayFunc(kit::Kernel&)> openOverlay,
                        KernelLibraryContext::ConfirmFunc confirm) {
    builder.AddSingleton<LibraryViewModels>([openOverlay, confirm](kit::Kernel& kernel) {
        auto context = std::make_shared<KernelLibraryContext>(kernel, openOverlay(kernel), confirm);
        return std::make_shared<LibraryViewModels>(context);
    });
}

void RegisterLibraryViewModels(kit::Kernel& kernel) {
    for (const auto& page : kListPages) {
        QString key = QString::fromLatin1(page.Key);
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
    // One search page for both servers, under the page key each kind's search opens.
    for (const QString& key : {QStringLiteral("EmbySearchPage"), QStringLiteral("JellyfinSearchPage")})
        RegisterPage(key, QStringLiteral("MediaSearchPage"), true,
                     [&kernel]() -> QObject* { return kernel.GetRequiredService<LibraryViewModels>()->SearchPage(); });
}

}  // namespace rz::app
