#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <map>

namespace rz::app {

// What the stack layout keeps per list: every measured item's rectangle and the last item's size.
struct PersistentStackLayoutState {
    double ContentExtent = 0;
    double ItemHeight = 0;
    double ItemWidth = 0;
    std::map<int, QRectF> LayoutRects;
};

// A virtualising stack of items with a fixed spacing: it measures from the first item to one past
// the end of the visible area and estimates the whole extent from the last measured item.
class CustomStackLayout {
public:
    double Spacing = 0;
    Qt::Orientation Orientation = Qt::Vertical;

    // The last index to realise for a visible area ending at `end`.
    static int LastIndex(double end, double spacing, double itemSize);

    // `measureItem(i, available)` gives item i's desired size.
    QSizeF Measure(PersistentStackLayoutState& state, int itemCount, const QRectF& realization, const QSizeF& available,
                   const std::function<QSizeF(int, QSizeF)>& measureItem) const;
    // Places every remembered item that still exists.
    void Arrange(const PersistentStackLayoutState* state, int itemCount,
                 const std::function<void(int, const QRectF&)>& arrangeItem) const;
};

}  // namespace rz::app
