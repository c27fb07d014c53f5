import QtQuick
import RarezoRurozo.Kit
import RarezoRurozo.Common

// The choice of the source, the subtitle and the audio track that the play button plays, side by
// side or stacked. One source shows as a plain line; the subtitle choice shows when there is a
// subtitle, the audio choice when there is more than the unset entry. The host sets the width the
// selector may use (parentWidth) and the height of its parts (itemHeight).
MediaProductControlBase {
    id: root
    objectName: "sourceTrackSelector"

    property bool enableAdaptiveLayout: false
    property real parentWidth: 0
    property real itemHeight: Theme.controlHeight + Theme.spacingLarge
    property bool vertical: false

    readonly property var selection: viewModel ? viewModel.sources : null
    readonly property var sourceList: selection ? selection.sources : null
    readonly property var audioList: selection ? selection.audios : null
    readonly property var subtitleList: selection ? selection.subtitles : null
    readonly property int sourceCount: countOf(sourceList)
    readonly property int audioCount: countOf(audioList)
    readonly property int subtitleCount: countOf(subtitleList)
    readonly property bool severalSources: sourceCount > 1
    readonly property bool audioShown: audioCount > 1
    readonly property bool subtitleShown: subtitleCount > 0
    readonly property int partCount: 1 + (subtitleShown ? 1 : 0) + (audioShown ? 1 : 0)
    readonly property real gap: 12
    // The width of each part: the parent's width shared with 12 between neighbours, a single part at
    // most 280; stacked, the parent's width.
    readonly property real partWidth: {
        if (parentWidth < 1) return 240
        if (vertical) return parentWidth
        let w = (parentWidth - gap * (partCount - 1)) / partCount
        return partCount === 1 && w > 280 ? 280 : w
    }

    function countOf(list) {
        if (!list) return 0
        if (list.length !== undefined) return list.length
        return list.count !== undefined ? list.count : 0
    }
    // The lists decide how much room the side-by-side layout needs.
    function chooseLayout(width, audioThreshold, subtitleExtra) {
        let t = audioCount > 1 ? audioThreshold : 560
        if (subtitleCount > 0) t += subtitleExtra
        vertical = enableAdaptiveLayout && width <= t
    }

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    Component.onCompleted: if (parentWidth > 0) chooseLayout(parentWidth, 720, 160)
    onParentWidthChanged: if (parentWidth > 0) chooseLayout(parentWidth, 680, 120)

    Grid {
        id: grid
        columns: root.vertical ? 1 : 3
        spacing: root.gap

        TrackChoiceButton {
            objectName: "singleSourceHolder"
            visible: !root.severalSources
            fixed: true
            width: root.partWidth
            height: root.itemHeight
            kindName: Strings.text("MediaSource")
            selected: root.selection ? root.selection.selectedSource : null
        }
        TrackChoiceButton {
            objectName: "sourceButton"
            visible: root.severalSources
            width: root.partWidth
            height: root.itemHeight
            kindName: Strings.text("MediaSource")
            entries: root.sourceList
            selected: root.selection ? root.selection.selectedSource : null
        }
        TrackChoiceButton {
            objectName: "subtitleButton"
            visible: root.subtitleShown
            width: root.partWidth
            height: root.itemHeight
            kindName: Strings.text("Subtitle")
            entries: root.subtitleList
            selected: root.selection ? root.selection.selectedSubtitle : null
        }
        TrackChoiceButton {
            objectName: "audioButton"
            visible: root.audioShown
            width: root.partWidth
            height: root.itemHeight
            kindName: Strings.text("Audio")
            entries: root.audioList
            selected: root.selection ? root.selection.selectedAudio : null
        }
    }
}
