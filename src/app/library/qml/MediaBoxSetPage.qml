import RarezoRurozo.Common
import RarezoRurozo.Library

// The main list page MediaBoxSetPage.
MediaListPage {
    objectName: "MediaBoxSetPage"
    pageKey: "MediaBoxSetPage"
    title: Strings.text("BoxSet")
}
