#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "app/library/lists/FilterConditionViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"

namespace rz::app {

// The full list of the user's favourite episodes or people: the paged list page over the favourites
// of the kind (pages of 50, sorted by the active filter, remembered like the library lists'), whose
// entries leave when taken off the favourites. People are asked for through the server's people
// request. UI thread; a container singleton per kind.
class MediaFavoriteListViewModel : public LibraryListPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Favourite lists come from the service container.")
    Q_PROPERTY(bool isPeople READ IsPeople CONSTANT)
public:
    enum class Kind { Episodes, People };

    MediaFavoriteListViewModel(LibraryContextPtr context, Kind kind, QObject* parent = nullptr);

    bool IsPeople() const noexcept { return _kind == Kind::People; }

    // The filters offered on a server of the type, and the one active until the user picks one.
    static std::vector<FilterEntry> FilterEntries(Kind kind, const MediaServerDialect& dialect);
    static std::string DefaultSortBy(Kind kind, const MediaServerDialect& dialect);

protected:
    PageRequest RequestOf(std::shared_ptr<IMediaServer> server) const override;
    QObject* MakeEntry(const IMediaServer& server, MediaItem item) override;
    std::string LoadFailureText() const override;

private:
    Kind _kind;
};

// The full list of favourite movies or series: the library list of the kind, favourites only, whose
// cards leave the list when taken off the favourites.
class MediaFavoriteProductListViewModel : public LibraryListPageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Favourite lists come from the service container.")
public:
    MediaFavoriteProductListViewModel(LibraryContextPtr context, ListPageKind page, QObject* parent = nullptr);

    // The movies or series page kind, favourites only.
    static ListPageKind FavoriteKind(ListPageKind page);

protected:
    void OnUnfavorite(ProductItemViewModel* card) override;
};

}  // namespace rz::app
