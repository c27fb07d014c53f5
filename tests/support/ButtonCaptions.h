#pragma once

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <string>
#include <vector>

namespace rz::test {

// The captions of the shown buttons under the item (popups included when the window's content item
// is given) that the control style draws in upper case instead of as they are written.
inline std::vector<std::string> UpperCasedButtonCaptions(QQuickItem* root) {
    std::vector<std::string> found;
    if (!root || !root->isVisible()) return found;
    if (root->inherits("QQuickAbstractButton")) {
        const auto text = root->property("text").toString();
        if (text != text.toUpper() && root->property("font").value<QFont>().capitalization() == QFont::AllUppercase)
            found.push_back(text.toStdString());
    }
    for (auto* child : root->childItems())
        for (auto& caption : UpperCasedButtonCaptions(child)) found.push_back(std::move(caption));
    return found;
}

inline std::vector<std::string> UpperCasedButtonCaptions(QQuickWindow* window) { return UpperCasedButtonCaptions(window->contentItem()); }

}  // namespace rz::test
