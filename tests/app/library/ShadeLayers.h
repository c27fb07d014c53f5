#pragma once

#include <QJSValue>
#include <QQuickItem>

#include <vector>

namespace rz::app::test {

// The shown rectangles filled with a gradient within an item, the item included: each is a
// translucent shade blended over what lies under it in every frame.
inline std::vector<QQuickItem*> ShadeLayersIn(QQuickItem* root) {
    std::vector<QQuickItem*> found, open{root};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        if (!item->isVisible()) continue;
        if (item->inherits("QQuickRectangle")) {
            const QVariant gradient = item->property("gradient");
            const QJSValue value = gradient.value<QJSValue>();
            if (gradient.isValid() && !value.isUndefined() && !value.isNull()) found.push_back(item);
        }
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return found;
}

}  // namespace rz::app::test
