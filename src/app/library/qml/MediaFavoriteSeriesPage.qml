import RarezoRurozo.Common
import RarezoRurozo.Library

// The overlay page of all favourite series.
MediaListPage {
    objectName: "MediaFavoriteSeriesPage"
    pageKey: "MediaFavoriteSeriesPage"
    title: Strings.text("FavoriteSeries")
}
