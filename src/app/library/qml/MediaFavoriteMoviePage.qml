import RarezoRurozo.Common
import RarezoRurozo.Library

// The overlay page of all favourite movies.
MediaListPage {
    objectName: "MediaFavoriteMoviePage"
    pageKey: "MediaFavoriteMoviePage"
    title: Strings.text("FavoriteMovie")
}
