import RarezoRurozo.Library

// The overlay list page MediaPersonMoviePage: titled by its subject.
MediaListPage {
    objectName: "MediaPersonMoviePage"
    pageKey: "MediaPersonMoviePage"
    isOverlay: true
}
