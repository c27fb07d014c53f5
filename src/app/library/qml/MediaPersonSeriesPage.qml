import RarezoRurozo.Library

// The overlay list page MediaPersonSeriesPage: titled by its subject.
MediaListPage {
    objectName: "MediaPersonSeriesPage"
    pageKey: "MediaPersonSeriesPage"
    isOverlay: true
}
