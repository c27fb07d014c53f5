import QtQuick

// The base of the kit's views. `controlLoaded` runs once, when the item first has a window;
// `controlUnloaded` runs once, when it first loses it (or is destroyed while shown). An item shown
// again later gets no further hook. `viewModelSwapped(old, new)` follows every change of `viewModel`.
Item {
    id: root

    property var viewModel: null
    readonly property bool isLoaded: d.loaded

    signal controlLoaded()
    signal controlUnloaded()
    signal viewModelSwapped(var oldValue, var newValue)

    QtObject {
        id: d
        property bool loaded: false
        property bool unloaded: false
        property bool completed: false
        property var previousViewModel: null
        readonly property var window: root.Window.window

        function check() {
            if (!completed || unloaded) return
            if (!loaded && window) {
                loaded = true
                root.controlLoaded()
            } else if (loaded && !window) {
                unloaded = true
                root.controlUnloaded()
            }
        }
        onWindowChanged: check()
    }

    onViewModelChanged: {
        const old = d.previousViewModel
        d.previousViewModel = viewModel
        viewModelSwapped(old, viewModel)
    }

    Component.onCompleted: {
        d.previousViewModel = viewModel
        d.completed = true
        d.check()
    }
    Component.onDestruction: {
        if (d.loaded && !d.unloaded) {
            d.unloaded = true
            root.controlUnloaded()
        }
    }
}
