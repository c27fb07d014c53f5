/*
 * Lays items out one after another along one axis and remembers their rectangles in a state object
 * the caller keeps. Measure fills that state and returns the estimated size of the whole list;
 * Arrange later replays the stored rectangles, so it has to run after Measure on the same state.
 */
#include "app/shell/CustomStackLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rz::app {

int CustomStackLayout::LastIndex(double end, double spacing, double itemSize) {
    // With an end of 250, spacing 10 and items of 90, 250 / 100 gives index 2. The clamp keeps
    // infinite or huge quotients within int, where a plain cast would be undefined; 0 / 0 gives
    // NaN and so index 0.
    double value = std::trunc(end / (spacing + itemSize));
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

QSizeF CustomStackLayout::Measure(PersistentStackLayoutState& state, int itemCount, const QRectF& realization,
                                  const QSizeF& available, const std::function<QSizeF(int, QSizeF)>& measureItem) const {
    bool vertical = Orientation == Qt::Vertical;
    double item = vertical ? state.ItemHeight : state.ItemWidth;
    // Before the first pass no size is known. Taking 1 avoids a zero divisor, at the price of
    // measuring more items that once.
    if (item <= 0) item = 1;
    // An empty area ends at minus infinity, which makes the last index so low that the loop
    // measures nothing.
    double end = realization.isEmpty() ? -std::numeric_limits<double>::infinity()
                                       : (vertical ? realization.bottom() : realization.right());
    int last = LastIndex(end, Spacing, item);
    double offset = 0, cross = 0;
    // The sum is done in long long because last may already be the largest int.
    long long upTo = std::min<long long>(static_cast<long long>(itemCount) - 1, static_cast<long long>(last) + 1);
    for (long long i = 0; i <= upTo; ++i) {
        QSizeF constraint = vertical ? QSizeF(available.width(), std::numeric_limits<double>::infinity())
                                     : QSizeF(std::numeric_limits<double>::infinity(), available.height());
        QSizeF desired = measureItem(static_cast<int>(i), constraint);
        if (vertical) {
            state.LayoutRects[static_cast<int>(i)] = QRectF(0, offset, desired.width(), desired.height());
            cross = std::max(cross, desired.width());
            state.ItemHeight = desired.height();
            offset += desired.height() + Spacing;
        } else {
            state.LayoutRects[static_cast<int>(i)] = QRectF(offset, 0, desired.width(), desired.height());
            cross = std::max(cross, desired.height());
            state.ItemWidth = desired.width();
            offset += desired.width() + Spacing;
        }
    }
    state.ContentExtent = cross;
    // Ten items whose last measured height is 90, spaced by 10, give 900 + 90 = 990. An empty list
    // would give minus one spacing, hence the floor at 0.
    double length = (vertical ? state.ItemHeight : state.ItemWidth) * itemCount + (itemCount - 1) * Spacing;
    if (length <= 0) length = 0;
    return vertical ? QSizeF(cross, length) : QSizeF(length, cross);
}

void CustomStackLayout::Arrange(const PersistentStackLayoutState* state, int itemCount,
                                const std::function<void(int, const QRectF&)>& arrangeItem) const {
    if (!state || itemCount == 0) return;
    for (const auto& [index, rect] : state->LayoutRects) {
        // Measure does not remove old rectangles, so a list that has shrunk still has some past
        // its end.
        if (index >= itemCount) continue;
        arrangeItem(index, rect);
    }
}

}  // namespace rz::app
