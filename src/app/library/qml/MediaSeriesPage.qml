import RarezoRurozo.Common
import RarezoRurozo.Library

// The main list page MediaSeriesPage.
MediaListPage {
    objectName: "MediaSeriesPage"
    pageKey: "MediaSeriesPage"
    title: Strings.text("Series")
}
