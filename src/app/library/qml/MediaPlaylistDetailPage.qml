import RarezoRurozo.Library

// The overlay list page MediaPlaylistDetailPage: titled by its subject.
MediaListPage {
    objectName: "MediaPlaylistDetailPage"
    pageKey: "MediaPlaylistDetailPage"
    isOverlay: true
}
