#pragma once

#include <memory>

#include "app/library/items/KernelLibraryContext.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

class MediaActorPageViewModel;
class MediaCollectionPageViewModel;
class MediaSearchPageViewModel;
class LibraryListPageViewModel;
class MediaHomePageViewModel;
class MediaFavoritesPageViewModel;
class MediaProductDetailPageViewModel;

// The library's page view models, one per page for both servers, made once with the application's
// library context.
class LibraryViewModels {
public:
    explicit LibraryViewModels(LibraryContextPtr context);
    ~LibraryViewModels();

    const LibraryContextPtr& Context() const noexcept { return _context; }
    // The list page of a page key ("MediaMoviePage", ...), or null.
    LibraryListPageViewModel* ListPage(const QString& pageKey) const;
    MediaActorPageViewModel* ActorPage() const;
    MediaCollectionPageViewModel* CollectionPage() const;
    MediaSearchPageViewModel* SearchPage() const;
    MediaHomePageViewModel* HomePage() const;
    MediaFavoritesPageViewModel* FavoritesPage() const;
    MediaProductDetailPageViewModel* DetailPage() const;
    // The full favourite list of a page key ("MediaFavoriteMoviePage", ...), or null.
    QObject* FavoriteList(const QString& pageKey) const;
    // Empties the pages whose state belongs to the configuration (on a configuration switch).
    void ClearState();

private:
    struct Pages;
    LibraryContextPtr _context;
    std::unique_ptr<Pages> _pages;
};

// Adds the library's view models; the shell hands in its overlay navigation.
void AddLibraryServices(kit::KernelBuilder& builder,
                        std::function<KernelLibraryContext::OpenOverlayFunc(kit::Kernel&)> openOverlay);
// Registers the library's pages and their view models with the frames and QML.
void RegisterLibraryViewModels(kit::Kernel& kernel);

}  // namespace rz::app
