#pragma once

namespace rz::app {

// Thresholds of the scroll controls, as pure functions.
class ScrollRules {
public:
    static constexpr double LoadMoreDistance = 240;
    static constexpr double MinimumCheckWidth = 100;

    // More items are wanted when the end of the content is at most 240 pixels below the viewport.
    static bool ShouldLoadMore(double extentHeight, double viewportHeight, double verticalOffset) {
        return extentHeight - viewportHeight - verticalOffset <= LoadMoreDistance;
    }
    // A resize checks for more items only once the list is wider than 100 pixels.
    static bool ShouldCheckOnResize(double newWidth) { return newWidth > MinimumCheckWidth; }
};

}  // namespace rz::app
