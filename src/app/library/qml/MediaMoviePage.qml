import RarezoRurozo.Common
import RarezoRurozo.Library

// The main list page MediaMoviePage.
MediaListPage {
    objectName: "MediaMoviePage"
    pageKey: "MediaMoviePage"
    title: Strings.text("Movie")
}
