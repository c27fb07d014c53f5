import RarezoRurozo.Common
import RarezoRurozo.Library

// The overlay page of all favourite people.
MediaFavoriteListPage {
    objectName: "MediaFavoritePeoplePage"
    pageKey: "MediaFavoritePeoplePage"
    title: Strings.text("FavoritePeople")
}
