import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup
import RarezoRurozo.App

// The actions of a Bilibili account's empty main window: another source, or the settings.
Row {
    id: actions

    required property NavigationViewModel navigationViewModel
    readonly property ConfigSwitcherViewModel switcher: ViewModels.get("ConfigSwitcherViewModel") as ConfigSwitcherViewModel

    spacing: Theme.spacingSmall
    ThemeButton {
        objectName: "biliAddSourceButton"
        text: Strings.text("AddAnotherConfig")
        highlighted: true
        enabled: actions.switcher && actions.switcher.addAnotherConfigCommand.canExecute
        onClicked: actions.switcher.addAnotherConfigCommand.execute()
    }
    ThemeButton {
        objectName: "biliSettingsButton"
        text: Strings.text("BiliSettingsButton")
        onClicked: actions.navigationViewModel.navigateTo("SettingsPage")
    }
}
