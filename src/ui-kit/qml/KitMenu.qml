import QtQuick
import QtQuick.Controls

// A menu as wide as its longest entry shown (at least the style's 200), so no entry's text is cut:
// the style's menu is 200 wide whatever its entries say.
Menu {
    id: root

    width: {
        let widest = 0
        for (let i = 0; i < root.count; ++i) {
            const entry = root.itemAt(i)
            if (entry && entry.visible) widest = Math.max(widest, entry.implicitWidth)
        }
        return Math.max(200, widest + root.leftPadding + root.rightPadding)
    }
}
