import QtQuick
import RarezoRurozo.Kit

// The base of the detail page's parts: each takes the page's one view model itself, so the page
// binds nothing to them.
Item {
    property var viewModel: ViewModels.get("MediaProductDetailPageViewModel")
}
