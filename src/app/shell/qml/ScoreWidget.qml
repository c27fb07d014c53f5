import QtQuick
import RarezoRurozo.Kit

// The rating of a media card; nothing when there is no score.
Text {
    property var score: undefined
    text: score === undefined || score === null ? "" : Number(score).toLocaleString(Qt.locale(), "g", 15)
    font: Theme.captionFont
    color: Theme.warning
}
