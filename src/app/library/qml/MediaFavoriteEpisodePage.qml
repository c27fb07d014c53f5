import RarezoRurozo.Common
import RarezoRurozo.Library

// The overlay page of all favourite episodes.
MediaFavoriteListPage {
    objectName: "MediaFavoriteEpisodePage"
    pageKey: "MediaFavoriteEpisodePage"
    title: Strings.text("FavoriteEpisode")
}
