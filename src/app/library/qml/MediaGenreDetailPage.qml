import RarezoRurozo.Library

// The overlay list page MediaGenreDetailPage: titled by its subject.
MediaListPage {
    objectName: "MediaGenreDetailPage"
    pageKey: "MediaGenreDetailPage"
    isOverlay: true
}
