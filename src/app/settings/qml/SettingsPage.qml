import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RarezoRurozo.Kit
import RarezoRurozo.Common
import RarezoRurozo.Startup
import RarezoRurozo.Settings
import RarezoRurozo.Settings.AI

// The settings page: the current source (its card, icon, backup lines and the way back to the
// startup page), then every stored setting by section, the preferred video keywords, mpv.conf, the
// caches and the configuration export.
Item {
    id: page

    property SettingsPageViewModel viewModel: ViewModels.get("SettingsPageViewModel") as SettingsPageViewModel
    readonly property int contentWidth: Math.min(960, width - 2 * Theme.spacingXLarge)

    function initialize() { if (viewModel) viewModel.initializeCommand.execute() }

    // The dialogs and the file picker are made when first asked for (most visits open none of them)
    // and kept for the page's life.
    property FilePicker picker: null
    property ConfigIconSelectorDialog iconDialog: null
    property AIServicesDialog aiDialog: null
    property BackupLineDialog lineDialog: null
    property var keywordDialog: null
    property var confirm: null
    // Whether a part of the page's column from `top`, `height` high, lies within a screen of the view.
    // The parts away from it are not drawn: the renderer makes nothing for them (the style's
    // switches, lists and buttons each draw their shadow through an offscreen texture of their own).
    function nearView(top, height) {
        const view = scroll.contentItem as Flickable
        return top + height >= view.contentY - scroll.height && top <= view.contentY + 2 * scroll.height
    }
    function made(existing, component) { return existing ? existing : component.createObject(page) }
    // The page's dialogs, for its components.
    function askConfirm(message, onConfirm) {
        confirm = made(confirm, confirmComponent)
        confirm.ask(message, onConfirm)
    }
    function openKeyword(index, keyword) {
        keywordDialog = made(keywordDialog, keywordComponent)
        keywordDialog.openFor(index, keyword)
    }
    function openBackupLine(line) {
        lineDialog = made(lineDialog, lineComponent)
        if (line) lineDialog.openForEdit(line)
        else lineDialog.openForNew()
    }
    function openIconDialog() {
        iconDialog = made(iconDialog, iconComponent)
        iconDialog.open()
    }
    function openAIServices() {
        aiDialog = made(aiDialog, aiComponent)
        aiDialog.open()
    }
    // The package is offered as "<program>-<date>.xqv".
    function exportConfig() {
        picker = made(picker, pickerComponent)
        picker.saveFile(".xqv", Strings.text("AppName") + "-" + Qt.formatDate(new Date(), "yyyy-MM-dd") + ".xqv")
    }
    Component.onCompleted: initialize()

    component SectionTitle: Label {
        textFormat: Text.PlainText
        font: Theme.bodyStrongFont
        color: Theme.textPrimary
        topPadding: Theme.spacingLarge
        Layout.fillWidth: true
        elide: Text.ElideRight
    }

    ScrollView {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            x: Math.max(Theme.spacingXLarge, (scroll.availableWidth - page.contentWidth) / 2)
            width: page.contentWidth
            spacing: Theme.spacingSmall

            Label {
                textFormat: Text.PlainText
                text: Strings.text("Settings")
                font: Theme.titleFont
                color: Theme.textPrimary
                topPadding: Theme.spacingXLarge
                bottomPadding: Theme.spacing
                Layout.fillWidth: true
                elide: Text.ElideRight
            }

            // The current source.
            SectionTitle { text: Strings.text("CurrentConfig") }
            SettingsCard {
                objectName: "currentConfig"
                Layout.fillWidth: true
                contentAlignment: SettingsCard.Vertical

                Flow {
                    width: parent.width
                    spacing: Theme.spacing
                    ConnectorConfigItemControl {
                        objectName: "configCard"
                        visible: !!page.viewModel && !!page.viewModel.config
                        viewModel: page.viewModel ? page.viewModel.config : null
                        width: Math.min(implicitWidth, parent.width)
                    }
                    Button {
                        objectName: "changeIconButton"
                        text: Strings.text("ChangeIcon")
                        visible: !!page.viewModel && !!page.viewModel.config
                        onClicked: page.openIconDialog()
                    }
                    Button {
                        objectName: "reselectConfigButton"
                        text: Strings.text("AddAnotherConfig")
                        onClicked: page.viewModel.reselectConfigCommand.execute()
                    }
                }
            }

            // Backup lines of a media server.
            SettingsCard {
                objectName: "backupLines"
                visible: !!page.viewModel && page.viewModel.isBackupLineSupported
                Layout.fillWidth: true
                header: Strings.text("BackupLines")
                description: Strings.text("BackupLineDescription")
                contentAlignment: SettingsCard.Vertical

                ColumnLayout {
                    width: parent.width
                    spacing: Theme.spacingSmall

                    Label {
                        textFormat: Text.PlainText
                        visible: !!page.viewModel && page.viewModel.backupLines.length === 0
                        text: Strings.text("NoBackupLines")
                        color: Theme.textSecondary
                        font: Theme.captionFont
                    }
                    Repeater {
                        model: page.viewModel ? page.viewModel.backupLines : []
                        delegate: RowLayout {
                            id: lineRow
                            required property var modelData
                            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                            readonly property SettingsPage settings: page // qmllint disable unqualified
                            Layout.fillWidth: true
                            spacing: Theme.spacing
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    textFormat: Text.PlainText
                                    text: lineRow.modelData.Name
                                    font: Theme.bodyFont
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Label {
                                    textFormat: Text.PlainText
                                    text: lineRow.modelData.Url
                                    font: Theme.captionFont
                                    color: Theme.textSecondary
                                    elide: Text.ElideMiddle
                                    Layout.fillWidth: true
                                }
                            }
                            Button {
                                text: Strings.text("Edit")
                                flat: true
                                onClicked: lineRow.settings.openBackupLine(lineRow.modelData)
                            }
                            Button {
                                text: Strings.text("DeleteBackupLine")
                                flat: true
                                onClicked: lineRow.settings.askConfirm(Strings.text("DeleteBackupLineWarn"), () =>
                                    lineRow.settings.viewModel.deleteBackupLineCommand.execute(lineRow.modelData.Id))
                            }
                        }
                    }
                    Button {
                        objectName: "addBackupLineButton"
                        text: Strings.text("AddBackupLine")
                        onClicked: page.openBackupLine(null)
                    }
                }
            }

            // The account sections, each a section of its own.
            BiliAccountSection { Layout.fillWidth: true }
            TraktAccountSection { Layout.fillWidth: true }

            Repeater {
                model: page.viewModel ? page.viewModel.groups : []
                delegate: ColumnLayout {
                    id: group
                    required property SettingGroupViewModel modelData
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall

                    SectionTitle {
                        objectName: group.modelData.name
                        text: group.modelData.title
                    }
                    Repeater {
                        model: group.modelData.items
                        delegate: SettingItemControl {
                            required property SettingItemViewModel modelData
                            item: modelData
                            Layout.fillWidth: true
                            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                            // Away from the view its control is let go too, with what was drawn for it.
                            readonly property bool near: page.nearView(group.y + y, height) // qmllint disable unqualified
                            opacity: near ? 1 : 0
                            live: near
                        }
                    }

                    // The keyword list and mpv.conf belong to playback, the caches to storage.
                    Loader {
                        active: group.modelData.name === "playback" || group.modelData.name === "storage"
                        visible: active
                        Layout.fillWidth: true
                        // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                        sourceComponent: group.modelData.name === "playback" ? playbackExtras : storageExtras // qmllint disable unqualified
                    }
                }
            }

            SectionTitle { text: Strings.text("AIServices") }
            SettingsCard {
                objectName: "aiServices"
                Layout.fillWidth: true
                header: Strings.text("AIServices")
                description: Strings.text("AIServicesDescription")
                Button {
                    objectName: "aiServicesOpen"
                    text: Strings.text("AIServicesOpen")
                    onClicked: page.openAIServices()
                }
            }

            SectionTitle { text: Strings.text("ConfigurationBackup") }
            SettingsCard {
                objectName: "exportConfig"
                Layout.fillWidth: true
                header: Strings.text("ExportConfig")
                description: Strings.text("ExportConfigTip")
                Button {
                    objectName: "exportConfigButton"
                    text: Strings.text("ExportConfig")
                    enabled: !page.viewModel.exportConfigCommand.isRunning
                    onClicked: page.exportConfig()
                }
            }
            Item { implicitHeight: Theme.spacingXLarge }
        }
    }

    Component {
        id: playbackExtras
        ColumnLayout {
            id: playbackPart
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingsPage settings: page // qmllint disable unqualified
            spacing: Theme.spacingSmall
            SettingsCard {
                objectName: "keywords"
                Layout.fillWidth: true
                header: Strings.text("VideoKeywords")
                description: Strings.text("PreferVideoKeywordsDescription")
                contentAlignment: SettingsCard.Vertical

                ColumnLayout {
                    width: parent.width
                    spacing: Theme.spacingSmall
                    Label {
                        textFormat: Text.PlainText
                        visible: !!playbackPart.settings.viewModel && playbackPart.settings.viewModel.keywords.length === 0
                        text: Strings.text("NoKeywords")
                        color: Theme.textSecondary
                        font: Theme.captionFont
                    }
                    Repeater {
                        model: playbackPart.settings.viewModel ? playbackPart.settings.viewModel.keywords : []
                        delegate: RowLayout {
                            id: keywordRow
                            required property string modelData
                            required property int index
                            // A delegate sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
                            readonly property SettingsPage settings: page // qmllint disable unqualified
                            Layout.fillWidth: true
                            Label {
                                textFormat: Text.PlainText
                                text: keywordRow.modelData
                                color: Theme.textPrimary
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Button {
                                text: Strings.text("Edit")
                                flat: true
                                onClicked: keywordRow.settings.openKeyword(keywordRow.index, keywordRow.modelData)
                            }
                            Button {
                                objectName: "deleteKeyword"
                                text: Strings.text("DeleteKeyword")
                                flat: true
                                onClicked: keywordRow.settings.askConfirm(Strings.text("DeletePreferVideoKeywordWarn"), () =>
                                    keywordRow.settings.viewModel.deleteKeyword(keywordRow.index))
                            }
                        }
                    }
                    Button {
                        objectName: "addKeywordButton"
                        text: Strings.text("AddKeyword")
                        onClicked: playbackPart.settings.openKeyword(-1, "")
                    }
                }
            }
            SettingsCard {
                objectName: "mpvConfig"
                Layout.fillWidth: true
                header: Strings.text("ModifyMpvConfig")
                description: Strings.text("ModifyMpvConfigDescription")
                Button {
                    text: Strings.text("OpenInEditor")
                    onClicked: playbackPart.settings.viewModel.openMpvConfigCommand.execute()
                }
            }
        }
    }

    Component {
        id: storageExtras
        ColumnLayout {
            id: storagePart
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingsPage settings: page // qmllint disable unqualified
            spacing: Theme.spacingSmall
            SettingsCard {
                objectName: "imageCache"
                Layout.fillWidth: true
                header: Strings.text("ImageCache") + (storagePart.settings.viewModel && storagePart.settings.viewModel.imageCacheSize.length > 0
                                                      ? " · " + storagePart.settings.viewModel.imageCacheSize : "")
                description: Strings.text("ClearCurrentServiceCacheTip")
                Button {
                    objectName: "clearImageCache"
                    text: Strings.text("ClearCurrentServiceCache")
                    enabled: !storagePart.settings.viewModel.clearImageCacheCommand.isRunning
                    onClicked: storagePart.settings.viewModel.clearImageCacheCommand.execute()
                }
            }
            SettingsCard {
                objectName: "danmakuCache"
                Layout.fillWidth: true
                header: Strings.text("Danmaku")
                description: Strings.text("DanmakuCacheDescription")
                Button {
                    objectName: "clearDanmakuCache"
                    text: Strings.text("ClearCache")
                    enabled: !storagePart.settings.viewModel.clearDanmakuCacheCommand.isRunning
                    onClicked: storagePart.settings.viewModel.clearDanmakuCacheCommand.execute()
                }
            }
        }
    }

    Component {
        id: pickerComponent
        FilePicker {
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingsPage settings: page // qmllint disable unqualified
            onPicked: (url) => settings.viewModel.exportConfigCommand.execute(url.toString())
        }
    }

    Component {
        id: iconComponent
        ConfigIconSelectorDialog {}
    }

    Component {
        id: aiComponent
        AIServicesDialog {}
    }

    Component {
        id: lineComponent
        BackupLineDialog {
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingsPage settings: page // qmllint disable unqualified
            onSubmitted: (line) => settings.viewModel.saveBackupLineCommand.execute(line)
        }
    }

    Component {
        id: keywordComponent
        AppDialog {
            id: keywordEditor
            objectName: "keywordDialog"
            // A component sees the file's ids at run time; Qt 6.4's linter calls them unqualified.
            readonly property SettingsPage settings: page // qmllint disable unqualified
            property int index: -1
            function openFor(i, keyword) {
                index = i
                keywordBox.text = keyword
                open()
            }
            function submit() {
                if (index < 0) settings.viewModel.addKeyword(keywordBox.text)
                else settings.viewModel.editKeyword(index, keywordBox.text)
                close()
            }
            title: Strings.text(index < 0 ? "AddKeyword" : "EditKeyword")
            implicitWidth: 420
            initialFocus: keywordBox
            TextField {
                id: keywordBox
                objectName: "keywordBox"
                width: parent.width
                placeholderText: Strings.text("KeywordPlaceholderText")
                onAccepted: keywordEditor.submit()
            }
            // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
            footer: DialogButtonBox {
                Button {
                    objectName: "keywordConfirm"
                    text: Strings.text("Confirm")
                    highlighted: true
                    enabled: keywordBox.text.trim().length > 0
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
                    onClicked: keywordEditor.submit()
                }
                Button {
                    text: Strings.text("Cancel")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
                }
            }
        }
    }

    Component {
        id: confirmComponent
        AppDialog {
            id: question
            objectName: "confirmDialog"
            property var action: null
            function ask(message, onConfirm) {
                confirmText.text = message
                action = onConfirm
                open()
            }
            implicitWidth: 420
            Label {
                id: confirmText
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                color: Theme.textPrimary
            }
            // Qt 6.4's linter does not see the roles DialogButtonBox takes from the dialog helper.
            footer: DialogButtonBox {
                Button {
                    text: Strings.text("Confirm")
                    highlighted: true
                    DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
                }
                Button {
                    text: Strings.text("Cancel")
                    flat: true
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
                }
            }
            onAccepted: {
                const run = action
                action = null
                if (run) run()
            }
        }
    }
}
