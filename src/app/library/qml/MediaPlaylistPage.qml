import RarezoRurozo.Common
import RarezoRurozo.Library

// The main list page MediaPlaylistPage.
MediaListPage {
    objectName: "MediaPlaylistPage"
    pageKey: "MediaPlaylistPage"
    title: Strings.text("Playlist")
}
